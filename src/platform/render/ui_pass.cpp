#include "platform/render/ui_pass.h"

#include "platform/render/gl_textures.h"
#include "platform/render/render_service.h"

namespace engine {

UiPass::UiPass(Log& log, GlTextures& textures) : log_(log), textures_(textures) {}
UiPass::~UiPass() = default;

void UiPass::Draw(Engine&, int, int, FrameStats&) {}

}  // namespace engine
