/*
 * Owns one mesh's vertex array and its two buffers. Create makes the three objects and records the
 * MeshVertex layout. Upload starts afresh with buffers of the mesh's exact size, while Update
 * keeps the buffers and refills them, growing them on demand. DrawBound relies on the caller
 * having bound the vertex array, and Draw does that binding itself. A vertex array name of 0 means
 * nothing has been created, and the draw calls then return quietly.
 */
#include "platform/render/mesh_gpu.h"

#include <algorithm>
#include <utility>

namespace engine {

GpuMesh::~GpuMesh() { Release(); }

// The members start at 0 through their initialisers in the class, so the Release inside the
// assignment finds nothing to delete.
GpuMesh::GpuMesh(GpuMesh&& other) noexcept { *this = std::move(other); }

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
    if (this != &other) {
        Release();
        // Zeroing the source leaves one owner for each GL name; otherwise the source's destructor
        // would delete objects that this mesh now uses.
        vao_ = std::exchange(other.vao_, 0);
        vbo_ = std::exchange(other.vbo_, 0);
        ebo_ = std::exchange(other.ebo_, 0);
        vertexCapacity_ = std::exchange(other.vertexCapacity_, 0);
        indexCapacity_ = std::exchange(other.indexCapacity_, 0);
        indexCount_ = std::exchange(other.indexCount_, 0);
    }
    return *this;
}

void GpuMesh::Release() {
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = vbo_ = ebo_ = 0;
    vertexCapacity_ = indexCapacity_ = indexCount_ = 0;
}

void GpuMesh::Create() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);  // recorded in the vertex array
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(4);
    // Not normalised, unlike the colour above: bone 3 reaches the shader as 3.0, while a colour
    // byte of 255 arrives as 1.0.
    glVertexAttribPointer(4, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(MeshVertex, bone)));
    glBindVertexArray(0);
}

void GpuMesh::Upload(const MeshData& mesh) {
    Release();
    Create();
    glBindVertexArray(vao_);
    // Create leaves vbo_ bound to GL_ARRAY_BUFFER, so this fills the new buffer without binding it
    // again.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    vertexCapacity_ = mesh.vertices.size();
    indexCapacity_ = indexCount_ = mesh.indices.size();
}

void GpuMesh::Update(const MeshVertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount) {
    if (!vao_) Create();
    glBindVertexArray(vao_);
    // The vertex array remembers the index buffer but not the GL_ARRAY_BUFFER binding, so the
    // vertex buffer has to be bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (vertexCount > vertexCapacity_) {
        // Doubling keeps slow growth from reallocating each time: with room for 100, a request for
        // 120 gives 200 and one for 500 gives 500.
        vertexCapacity_ = std::max(vertexCount, vertexCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_ * sizeof(MeshVertex)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (vertexCount) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexCount * sizeof(MeshVertex)), vertices);
    if (indexCount > indexCapacity_) {
        indexCapacity_ = std::max(indexCount, indexCapacity_ * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_ * sizeof(uint32_t)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (indexCount) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)), indices);
    glBindVertexArray(0);
    indexCount_ = indexCount;
}

void GpuMesh::Draw(GLenum mode) const {
    if (!vao_) return;
    Bind();
    DrawBound(mode, 0, indexCount_);
}

void GpuMesh::DrawBound(GLenum mode, size_t first, size_t count) const {
    if (!vao_ || count == 0) return;
    // GL takes a byte offset into the bound index buffer here, so first = 6 becomes 24.
    glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * sizeof(uint32_t)));
}

}  // namespace engine
