/*
 * Turns the laid-out UI tree into quads and fans in screen pixels and feeds them to the batch.
 * Init waits for the font bake, which StartFontBake can begin earlier on another thread, then
 * uploads the glyph atlas and a disc for rounded corners. Each frame Prepare lays out the nodes
 * and works out scroll clips, state tints and the topmost node that hides everything under it;
 * Render draws from that node onwards, then the toast. One Prepare serves one Render, which runs
 * it itself when it was not called. The clips, tints and cover belong to that layout alone.
 */
#include "engine/render/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/device/device_engine.h"

namespace ml::render {
namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The look of a widget's graphic while pressed or disabled (multiplied into its colour).
constexpr glm::vec4 kPressedTint{0.72f, 0.72f, 0.72f, 1.0f};
constexpr glm::vec4 kDisabledTint{0.62f, 0.62f, 0.62f, 0.55f};

// Transforms the four corners one by one, so a rotated node stays a true quad; the order is the
// one UiBatch::Quad expects and Uvs matches it.
std::array<glm::vec2, 4> Corners(const UiMatrix& m, const UiRect& r) {
  return {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x + r.width, r.y + r.height}),
          m.Apply({r.x, r.y + r.height})};
}

std::array<glm::vec2, 4> Uvs(glm::vec2 lo, glm::vec2 hi) {
  return {glm::vec2(lo.x, lo.y), glm::vec2(hi.x, lo.y), glm::vec2(hi.x, hi.y), glm::vec2(lo.x, hi.y)};
}

ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
  // A negative width stands for no clip, so the other rectangle wins unchanged.
  if (a.width < 0) return b;
  if (b.width < 0) return a;
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Held at zero because a negative width would read as no clip: spans 0..100 and 150..200 give
  // -50, which must hide everything instead.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A soft-edged white disc, sliced into nine for rounded rectangles.
std::vector<std::uint8_t> Disc(int size) {
  // Only alpha is written below; colour stays white right out to the corners, so filtering at the
  // rim does not darken it.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 255);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distances are taken from pixel centres. At size 64 the radius is 32, and pixel (63, 31)
      // lies about 31.5 away, giving alpha near 0.5: the edge fades over one pixel.
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float a = std::clamp(r - d, 0.0f, 1.0f);
      px[(static_cast<std::size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255);
    }
  return px;
}

// The plain opaque colour over the whole canvas that `node` draws (a full-screen video's black, a
// screen's solid backdrop), or null. Nothing under such a node shows, so nothing under it is
// drawn, and it is drawn as a clear: on a software renderer a full-screen layer costs
// milliseconds.
const Image* ScreenCover(const UiNode& node) {
  // Anything translucent, or with a sprite that may have holes, lets lower nodes show and cannot
  // be a cover.
  if (node.alpha < 1.0f) return nullptr;
  const Image* image = node.object->GetComponent<Image>();
  if (!image || !image->enabled() || image->sprite || image->color.a < 1.0f) return nullptr;
  const glm::vec2 canvas = UiCanvasSize();
  const UiRect& b = node.bounds;
  // Bounds enclose a rotated node with room to spare, so they could span the canvas while its real
  // corners leave gaps; only unrotated nodes qualify.
  const bool axisAligned = node.corners[0].y == node.corners[1].y && node.corners[0].x == node.corners[3].x;
  const bool covers = b.x <= 0.0f && b.y <= 0.0f && b.x + b.width >= canvas.x && b.y + b.height >= canvas.y;
  return axisAligned && covers ? image : nullptr;
}

UiMatrix ToPixels(float scale) {
  UiMatrix m;
  m.col0 = {scale, 0};
  m.col1 = {0, scale};
  return m;
}

}  // namespace

UiRenderer::~UiRenderer() {
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  if (circleTexture_) glDeleteTextures(1, &circleTexture_);
}

void UiRenderer::StartFontBake() {
  // A bake already under way is kept. Taking the result in Init makes the future invalid, so this
  // belongs before Init, not after.
  if (fontBake_.valid()) return;
  // The task writes font_ and fontError_ through `this`: the renderer must stay in place, and
  // neither member may be touched until the result is taken.
  fontBake_ = std::async(std::launch::async, [this] { return font_.Build(kRegularFont, kBoldFont, fontError_); });
}

bool UiRenderer::Init(std::string& error) {
  StartFontBake();
  // Waited for before the batch is set up, so an early return on a shader error leaves no bake
  // running.
  bool baked = fontBake_.get();
  if (!batch_.Init(error)) return false;
  if (!baked) {
    error = fontError_;
    return false;
  }
  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // Atlas rows are one byte per pixel; with the default alignment of 4, a width not divisible by 4
  // would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font_.pixels().data());
  // No mip levels: the UI samples without them, and glyphs are distance fields.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // glTexImage2D has copied the pixels by now; this may not move above the upload.
  font_.ReleasePixels();
  auto disc = Disc(64);
  glGenTextures(1, &circleTexture_);
  UploadRgba(circleTexture_, 64, 64, disc.data(), false, false);
  return true;
}

bool UiRenderer::Prepare(float scale) {
  nodes_ = LayoutUi();
  prepared_ = true;
  viewports_.clear();
  tints_.clear();
  // Finds a viewport's node from its object. The pointers reach into nodes_, which must not change
  // while the map is in use.
  std::unordered_map<const GameObject*, const UiNode*> byObject;
  for (const UiNode& n : nodes_) byObject[n.object] = &n;
  for (const UiNode& n : nodes_) {
    for (auto& c : n.object->components()) {
      if (auto* scroll = dynamic_cast<ScrollRect*>(c.get()); scroll && scroll->enabled()) {
        const GameObject* view = scroll->viewport ? &scroll->viewport->gameObject() : n.object;
        // A viewport that was not laid out gets no entry, and so clips nothing.
        if (auto it = byObject.find(view); it != byObject.end()) viewports_[view] = it->second->bounds;
      } else if (auto* sel = dynamic_cast<Selectable*>(c.get()); sel && sel->enabled()) {
        const Graphic* target = sel->targetGraphic.get();
        // Without an explicit target, the tint falls on the graphic of the widget's own object.
        if (!target) target = n.object->GetComponent<Graphic>();
        if (!target) continue;
        // Disabled is tested first, so a widget that is both disabled and pressed looks disabled.
        if (!sel->IsInteractable())
          tints_[target] = kDisabledTint;
        else if (sel->isPressed())
          tints_[target] = kPressedTint;
      }
    }
  }
  // The last node that covers the screen: drawing starts there, with its colour as a clear.
  const UiMatrix toPixels = ToPixels(scale);
  first_ = 0;
  cover_ = nullptr;
  // Walks from the last drawn node down and stops at the first cover, which leaves the fewest
  // nodes to draw.
  for (std::size_t i = nodes_.size(); i-- > 0 && !cover_;) {
    // A node inside a scroll viewport may be cut by it, so its bounds do not prove that it fills
    // the screen.
    if (ClipFor(nodes_[i], toPixels).width >= 0) continue;
    if ((cover_ = ScreenCover(nodes_[i]))) first_ = i;
  }
  return cover_ != nullptr;
}

void UiRenderer::Render(const std::vector<ScreenOverlay*>& overlays, int width, int height, float scale,
                        GpuTextures& textures, GLuint sampler) {
  if (!prepared_) Prepare(scale);
  prepared_ = false;
  batch_.Begin(width, height, sampler);
  if (cover_) {
    // Overlays lie under the UI, so a cover hides them too and they are skipped along with the
    // lower nodes.
    batch_.FillScreen(cover_->color);
  } else {
    for (ScreenOverlay* o : overlays) DrawOverlay(*o, width, height);
  }
  const UiMatrix toPixels = ToPixels(scale);
  // The covering node is visited as well, since it may carry other graphics; only the image
  // already drawn as the clear is left out.
  for (std::size_t i = first_; i < nodes_.size(); ++i) {
    batch_.SetClip(ClipFor(nodes_[i], toPixels));
    DrawNode(nodes_[i], toPixels, textures, cover_);
  }
  batch_.SetClip({0, 0, -1, -1});
  DrawToast(width, height, scale);
  batch_.End();
  // Nodes and cover point at scene objects that may be gone by the next frame, so neither is kept.
  nodes_.clear();
  cover_ = nullptr;
}

ClipRect UiRenderer::ClipFor(const UiNode& node, const UiMatrix& toPixels) const {
  ClipRect clip{0, 0, -1, -1};
  if (viewports_.empty()) return clip;
  // Starts at the parent, so a viewport's own graphics are not cut by its own rectangle. The walk
  // goes up to the root, and nested viewports narrow the clip step by step.
  for (Transform* t = node.object->transform().parent(); t; t = t->parent()) {
    auto it = viewports_.find(&t->gameObject());
    if (it == viewports_.end()) continue;
    glm::vec2 lo = toPixels.Apply(it->second.min()), hi = toPixels.Apply(it->second.max());
    ClipRect r{static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)),
               static_cast<int>(std::ceil(hi.x - lo.x)), static_cast<int>(std::ceil(hi.y - lo.y))};
    clip = Intersect(clip, r);
  }
  return clip;
}

void UiRenderer::DrawNode(const UiNode& node, const UiMatrix& toPixels, GpuTextures& textures, const Graphic* skip) {
  UiMatrix m = toPixels * node.toCanvas;
  for (auto& c : node.object->components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled() || g == skip) continue;
    glm::vec4 colour = g->color;
    if (auto it = tints_.find(g); it != tints_.end()) colour *= it->second;
    colour.a *= node.alpha;
    // Invisible graphics stop here, before their texture is looked up or their text broken into
    // lines.
    if (colour.a <= 0.001f) continue;
    if (auto* image = dynamic_cast<Image*>(g)) {
      DrawImage(*image, node, toPixels, colour, textures);
    } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
      if (!raw->texture) continue;  // no picture: nothing to show (not a plain patch of its colour)
      GLuint tex = textures.Get(raw->texture, TextureUse::Ui);
      batch_.Quad(tex, Corners(m, node.localRect), Uvs({0, 0}, {1, 1}), colour);
    } else if (auto* text = dynamic_cast<Text*>(g)) {
      DrawText(text->text, text->fontSize, text->bold, text->alignment, node.localRect, m, colour);
    }
  }
}

void UiRenderer::DrawImage(const Image& image, const UiNode& node, const UiMatrix& toPixels, const glm::vec4& colour,
                           GpuTextures& textures) {
  UiMatrix m = toPixels * node.toCanvas;
  UiRect r = node.localRect;
  GLuint tex = 0;
  glm::vec2 uvLo{0, 0}, uvHi{1, 1};
  if (image.sprite && image.sprite->texture) {
    const Texture& t = *image.sprite->texture;
    tex = textures.Get(image.sprite->texture, TextureUse::Ui);
    const SpriteRect& s = image.sprite->rect;
    if (s.width > 0 && s.height > 0 && t.width() > 0 && t.height() > 0) {
      uvLo = {s.x / t.width(), s.y / t.height()};
      uvHi = {(s.x + s.width) / t.width(), (s.y + s.height) / t.height()};
    }
    if (image.preserveAspect && s.width > 0 && s.height > 0 && r.width > 0 && r.height > 0) {
      float aspect = s.width / s.height;
      // A rectangle wider than the sprite loses width, otherwise height, and the rest is centred:
      // a square sprite in 200 x 100 is drawn 100 wide, moved right by 50.
      if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
      } else {
        float h = r.width / aspect;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
      }
    }
  }
  // A texture is set only when there is a sprite, so the dereference holds; a sliced image without
  // one falls through to a plain quad of its colour.
  if (image.type == ImageType::Sliced && tex) {
    DrawSliced(*image.sprite, tex, r, m, colour);
    return;
  }
  if (image.type != ImageType::Filled) {
    batch_.Quad(tex, Corners(m, r), Uvs(uvLo, uvHi), colour);
    return;
  }
  float fill = image.clampedFill();
  if (fill <= 0.0f) return;
  switch (image.fillMethod) {
    case FillMethod::Horizontal: {
      UiRect part = r;
      part.width *= fill;
      // Texture coordinates are cut by the same share, so the picture is revealed and not
      // squeezed: at fill 0.25, a range of 0.2 to 0.6 ends at 0.3.
      glm::vec2 hi{uvLo.x + (uvHi.x - uvLo.x) * fill, uvHi.y};
      batch_.Quad(tex, Corners(m, part), Uvs(uvLo, hi), colour);
      break;
    }
    case FillMethod::Vertical: {  // from the bottom up
      UiRect part = r;
      part.height *= fill;
      // The bottom edge stays put: at fill 0.25 a rectangle 80 high shows its lowest 20, and the
      // texture range keeps its lower end likewise.
      part.y = r.y + r.height - part.height;
      glm::vec2 lo{uvLo.x, uvHi.y - (uvHi.y - uvLo.y) * fill};
      batch_.Quad(tex, Corners(m, part), Uvs(lo, uvHi), colour);
      break;
    }
    case FillMethod::Radial360: {  // clockwise from the top
      glm::vec2 centre = r.center();
      glm::vec2 half{r.width * 0.5f, r.height * 0.5f};
      auto toUv = [&](glm::vec2 p) {
        glm::vec2 t = (p - glm::vec2(r.x, r.y)) / glm::max(glm::vec2(r.width, r.height), glm::vec2(1e-4f));
        return uvLo + (uvHi - uvLo) * t;
      };
      std::vector<glm::vec2> pts{m.Apply(centre)}, uvs{toUv(centre)};
      // Steps grow with the fill, so each spans about the same angle: half a turn takes 32, and a
      // sliver still gets 2.
      const int steps = std::max(2, static_cast<int>(std::ceil(64 * fill)));
      for (int i = 0; i <= steps; ++i) {
        float a = 6.2831853f * fill * static_cast<float>(i) / steps;
        glm::vec2 d{std::sin(a), -std::cos(a)};  // y down: the top is -y
        // How far the ray runs before it meets a vertical side; the next line does so for a
        // horizontal one, and the nearer hit lies on the outline. With both halves 50, a ray at 45
        // degrees gives about 70.7 twice, which is the corner. A ray parallel to a side gets a
        // huge distance, so the other side decides.
        float sx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
        float sy = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
        glm::vec2 p = centre + d * std::min(sx, sy);
        pts.push_back(m.Apply(p));
        uvs.push_back(toUv(p));
      }
      batch_.Fan(tex, pts, uvs, colour);
      break;
    }
  }
}

void UiRenderer::DrawSliced(const Sprite& sprite, GLuint tex, const UiRect& r, const UiMatrix& m,
                            const glm::vec4& colour) {
  const Texture& t = *sprite.texture;
  SpriteRect s = sprite.rect;
  // A sprite without a usable rectangle stands for its whole texture.
  if (s.width <= 0 || s.height <= 0) s = {0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())};
  // Border pixels, held inside the sprite, and their size in canvas units; a rectangle smaller
  // than its two corners shrinks them alike so they still meet.
  const float left = std::clamp(sprite.border.x, 0.0f, s.width),
              right = std::clamp(sprite.border.z, 0.0f, s.width - left);
  const float top = std::clamp(sprite.border.y, 0.0f, s.height),
              bottom = std::clamp(sprite.border.w, 0.0f, s.height - top);
  // Canvas units per texture pixel: 1 at 100 pixels per unit, 0.5 at 200. With borders of 20 and
  // 20 in a rectangle 30 wide, the next line lowers 1 to 0.75, so each corner takes 15.
  float units = 100.0f / std::max(sprite.pixelsPerUnit, 1e-3f);
  if (left + right > 0) units = std::min(units, r.width / (left + right));
  if (top + bottom > 0) units = std::min(units, r.height / (top + bottom));
  // The outer columns keep their border size and the middle one stretches; rows work the same way.
  const float xs[4] = {r.x, r.x + left * units, r.x + r.width - right * units, r.x + r.width};
  const float ys[4] = {r.y, r.y + top * units, r.y + r.height - bottom * units, r.y + r.height};
  const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
  const float us[4] = {s.x / tw, (s.x + left) / tw, (s.x + s.width - right) / tw, (s.x + s.width) / tw};
  const float vs[4] = {s.y / th, (s.y + top) / th, (s.y + s.height - bottom) / th, (s.y + s.height) / th};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      UiRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      // Zero borders give empty cells, so a sprite without any comes out as the single centre
      // quad.
      if (cell.width <= 0 || cell.height <= 0) continue;
      batch_.Quad(tex, Corners(m, cell), Uvs({us[i], vs[j]}, {us[i + 1], vs[j + 1]}), colour);
    }
}

void UiRenderer::DrawText(const std::string& text, int fontSize, bool bold, TextAnchor alignment, const UiRect& rect,
                          const UiMatrix& m, const glm::vec4& colour) {
  if (text.empty() || fontSize <= 0) return;
  const FontFace& face = font_.face(bold);
  const float size = static_cast<float>(fontSize);
  // Glyph metrics are stored at the bake size; this factor brings them to the requested one.
  const float k = size / FontAtlas::kBakeSize;
  std::vector<TextLine> lines = BreakLines(face, text, size, rect.width);
  float lineHeight = LineAdvance(face, size);
  float total = lineHeight * static_cast<float>(lines.size());
  int a = static_cast<int>(alignment);
  // The nine anchors run row by row: 5 gives column 2 and row 1, so right-aligned and vertically
  // centred.
  int column = a % 3, row = a / 3;
  float y = row == 0 ? rect.y : row == 1 ? rect.y + (rect.height - total) * 0.5f : rect.y + rect.height - total;
  for (const TextLine& line : lines) {
    float baseline = y + face.ascent * k;
    float x = column == 0   ? rect.x
              : column == 1 ? rect.x + (rect.width - line.width) * 0.5f
                            : rect.x + rect.width - line.width;
    // Zero means no previous character, so kerning never reaches across a line break.
    std::uint32_t previous = 0;
    std::size_t i = line.begin;
    while (i < line.end) {
      // Also moves i past the character, which is what makes the loop advance.
      std::uint32_t cp = NextCodepoint(text, i);
      if (previous) x += face.Kerning(previous, cp) * k;
      previous = cp;
      const Glyph* g = face.Find(cp);
      if (!g) continue;
      // A space has no area but still has an advance, so only the quad is skipped.
      if (g->size.x > 0) {
        UiRect q{x + g->offset.x * k, baseline + g->offset.y * k, g->size.x * k, g->size.y * k};
        batch_.Quad(fontTexture_, Corners(m, q), Uvs(g->uvMin, g->uvMax), colour, true);
      }
      x += g->advance * k;
    }
    y += lineHeight;
  }
}

void UiRenderer::RoundedRect(const UiRect& p, float radius, const glm::vec4& colour) {
  // Limited to half of each side so that opposite corners meet at most and never overlap.
  radius = std::min({radius, p.width * 0.5f, p.height * 0.5f});
  const float xs[4] = {p.x, p.x + radius, p.x + p.width - radius, p.x + p.width};
  const float ys[4] = {p.y, p.y + radius, p.y + p.height - radius, p.y + p.height};
  // The corners take the quarters of the disc, while the middle cells sample its opaque centre
  // line, stretched to any length. The same table serves both axes.
  const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
  UiMatrix identity;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      UiRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      if (cell.width <= 0 || cell.height <= 0) continue;
      batch_.Quad(circleTexture_, Corners(identity, cell), Uvs({us[i], us[j]}, {us[i + 1], us[j + 1]}), colour);
    }
}

void UiRenderer::DrawOverlay(const ScreenOverlay& overlay, int width, int height) {
  UiMatrix identity;
  if (overlay.kind == ScreenOverlay::Kind::Tint) {
    batch_.Quad(0, Corners(identity, {0, 0, float(width), float(height)}), Uvs({0, 0}, {1, 1}), overlay.color);
    return;
  }
  // A faint frosting where the glass is broken, then the cracks with a dark edge beside each.
  batch_.Quad(0, Corners(identity, {0, 0, float(width), float(height)}), Uvs({0, 0}, {1, 1}),
              glm::vec4(1, 1, 1, 0.06f * overlay.color.a));
  if (!overlay.lines) return;
  const float extent = static_cast<float>(std::max(width, height));
  // Line width follows the screen, about 1.4 pixels at 1280, and never drops below one.
  const float thickness = std::max(1.0f, extent / 900.0f);
  // All the dark edges go down before any bright line, so a crack's shadow cannot darken another
  // crack that it crosses.
  for (int pass = 0; pass < 2; ++pass) {
    glm::vec4 c = pass == 0 ? glm::vec4(0, 0, 0, 0.35f * overlay.color.a) : overlay.color;
    float w = pass == 0 ? thickness * 2.2f : thickness;
    for (const ScreenOverlay::Line& l : *overlay.lines) {
      // Line points are fractions of a square as wide as the longer side, centred on the screen:
      // at 1280 x 720 the point (0.5, 0.5) becomes (640, 640), then y loses 280 and lands on 360.
      glm::vec2 a = l[0] * extent, b = l[1] * extent;
      a.y -= (extent - height) * 0.5f;
      b.y -= (extent - height) * 0.5f;
      a.x -= (extent - width) * 0.5f;
      b.x -= (extent - width) * 0.5f;
      glm::vec2 d = b - a;
      float len = glm::length(d);
      // A line this short has no usable direction, and the division by its length below would
      // fail.
      if (len < 1e-3f) continue;
      glm::vec2 n = glm::vec2(-d.y, d.x) / len * (w * 0.5f);
      batch_.Quad(0, {a + n, b + n, b - n, a - n}, Uvs({0, 0}, {1, 1}), c);
    }
  }
}

void UiRenderer::DrawToast(int width, int height, float scale) {
  std::string toast = ActiveToast();
  if (toast.empty()) return;
  const FontFace& face = font_.face(false);
  float size = 26.0f;
  // Measured in canvas units and scaled to pixels only for the box, so line breaks do not depend
  // on the screen size.
  std::vector<TextLine> lines = BreakLines(face, toast, size, 900.0f);
  float textWidth = 0;
  for (auto& l : lines) textWidth = std::max(textWidth, l.width);
  float textHeight = LineAdvance(face, size) * lines.size();
  float padX = 28, padY = 14;
  float w = (textWidth + padX * 2) * scale, h = (textHeight + padY * 2) * scale;
  UiRect box{(width - w) * 0.5f, height - h - 70.0f * scale, w, h};
  RoundedRect(box, h * 0.5f, glm::vec4(0.12f, 0.12f, 0.13f, 0.86f));
  UiMatrix toPixels;
  toPixels.col0 = {scale, 0};
  toPixels.col1 = {0, scale};
  // Back to canvas units, because DrawText applies the scale itself. The extra unit of width keeps
  // rounding from breaking the widest line again.
  UiRect inner{box.x / scale + padX, box.y / scale + padY, textWidth + 1.0f, textHeight};
  DrawText(toast, static_cast<int>(size), false, TextAnchor::MiddleCenter, inner, toPixels, glm::vec4(1.0f));
}

}  // namespace ml::render
