// Screenshots without a window: the engine's current frame drawn by the real renderer into an
// offscreen OpenGL framebuffer (SDL's offscreen driver), read back and written as a PNG.
//
// The context and the renderer are made on the first capture and kept for the next ones; the
// framebuffer follows the screen size asked for. Drawing only reads the scene, so a run with
// screenshots plays exactly as the same run without them.
//
// Provide it to the engine (engine.Provide) when a first screenshot is asked for: it then goes with
// the engine, before the log its renderer writes to.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

class Engine;
class Log;
class OffscreenGl;
class RenderService;

class FrameCapture {
public:
    explicit FrameCapture(Log& log);
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // Draws `engine`'s current frame at width x height pixels (sizes below 1 count as 1) and writes it
    // to `path` as a PNG, alpha 255. Nothing on success; otherwise why not: no OpenGL context can be
    // had here (remembered, so later captures fail at once with the same reason), no renderer, or the
    // file cannot be written. Never throws.
    std::optional<std::string> Capture(Engine& engine, int width, int height, const std::string& path);

private:
    std::optional<std::string> Prepare(int width, int height);

    Log& log_;
    std::unique_ptr<OffscreenGl> gl_;
    std::unique_ptr<RenderService> renderer_;
    std::optional<std::string> unavailable_;  // why no context or renderer could be made
};

}  // namespace engine
