// Draws the UI model (platform/ui.h) over the 3D view: images (with fill amounts and
// preserved aspect), raw images, labels, the pressed and disabled looks of widgets, clipping
// inside scroll views; then the screen overlays (broken glass) below it and the toast above it.
#pragma once

#include <future>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/ui_layout.h"
#include "platform/render.h"

namespace ml::render {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Starts baking the font atlas on a worker thread (it needs no GL), so that it overlaps the
  // window's other start-up work; Init waits for it, and starts it itself if nobody did.
  void StartFontBake();
  bool Init(std::string& error);
  // Lays the UI out for this frame (Render uses it). True when a plain opaque colour covers the
  // whole screen, so nothing drawn before the UI (the 3D view) would show: the window then skips it.
  bool Prepare(float scale);
  // `scale` = screen pixels per canvas unit. Lays out first unless Prepare has this frame.
  void Render(const std::vector<ScreenOverlay*>& overlays, int width, int height, float scale, GpuTextures& textures,
              GLuint sampler);
  int drawCalls() const { return batch_.drawCalls(); }

  // Lays out `text` in `rect` (canvas units, through `toCanvas`) and emits its glyphs. Public for
  // the toast and tests of text placement.
  void DrawText(const std::string& text, int fontSize, bool bold, TextAnchor alignment, const UiRect& rect,
                const UiMatrix& toPixels, const glm::vec4& colour);

 private:
  // Draws the node's graphics, all but `skip` (one already drawn another way).
  void DrawNode(const UiNode& node, const UiMatrix& toPixels, GpuTextures& textures, const Graphic* skip = nullptr);
  void DrawImage(const Image& image, const UiNode& node, const UiMatrix& toPixels, const glm::vec4& colour,
                 GpuTextures& textures);
  void DrawSliced(const Sprite& sprite, GLuint tex, const UiRect& rect, const UiMatrix& m, const glm::vec4& colour);
  void DrawOverlay(const ScreenOverlay& overlay, int width, int height);
  void DrawToast(int width, int height, float scale);
  void RoundedRect(const UiRect& pixels, float radius, const glm::vec4& colour);
  ClipRect ClipFor(const UiNode& node, const UiMatrix& toPixels) const;

  UiBatch batch_;
  FontAtlas font_;
  std::string fontError_;
  std::future<bool> fontBake_;  // after font_: destroyed first, so a bake in flight ends before it
  GLuint fontTexture_ = 0, circleTexture_ = 0;
  // Canvas bounds of scroll-view viewports this frame, for clipping their content.
  // This frame's layout (Prepare), and where drawing starts: at the last screen cover, if any.
  std::vector<UiNode> nodes_;
  bool prepared_ = false;
  std::size_t first_ = 0;
  const Image* cover_ = nullptr;
  std::unordered_map<const GameObject*, UiRect> viewports_;
  std::unordered_map<const Graphic*, glm::vec4> tints_;
};

}  // namespace ml::render
