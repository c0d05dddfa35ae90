/*
 * Paints the demo's pictures on the processor, back to front: a gradient, two rows of hills, the
 * vehicle, then the text. Hills and vehicles are given to sdf::Paint as distance functions in
 * pixels, while text is sampled from a distance-field font atlas and blended pixel by pixel.
 * Positions and sizes are shares of the picture's width and height, so the layout follows any
 * size. A title card depends only on its arguments and repaints the whole canvas, so frames may be
 * drawn in any order. A TextPainter has to be loaded before it draws.
 */
#include "promo_media/promo_art.h"

#include <algorithm>
#include <cmath>

#include "engine/render/font_atlas.h"
#include "engine/texture/png_file.h"
#include "platform/sdf.h"

namespace ml::promo {

// Built on the first call and shared from then on. The order matters beyond display: indexes name
// the icon and still paths and pick the apps that have videos, so append rather than insert.
const std::vector<DemoApp>& DemoApps() {
  static const std::vector<DemoApp> apps = {
      {"Mudlark Rally", "com.mudlark.rally", AppPicture::Car, {0.91f, 0.55f, 0.13f, 1}},
      {"Ferry Captain", "com.mudlark.ferry", AppPicture::Boat, {0.20f, 0.50f, 0.85f, 1}},
      {"Tractor Trails", "com.mudlark.tractor", AppPicture::Tractor, {0.30f, 0.62f, 0.25f, 1}},
      {"Mudlark", "com.mudlark.offroad", AppPicture::Car, {0.45f, 0.35f, 0.22f, 1}},
      {"Quarry Trucks", "com.mudlark.quarry", AppPicture::Truck, {0.88f, 0.72f, 0.12f, 1}},
      {"Ridge Bikes", "com.mudlark.bikes", AppPicture::Bike, {0.80f, 0.22f, 0.25f, 1}},
      {"Bush Pilot", "com.mudlark.pilot", AppPicture::Plane, {0.10f, 0.60f, 0.60f, 1}},
  };
  return apps;
}

struct TextPainter::Impl {
  render::FontAtlas atlas;
};

TextPainter::TextPainter() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can only delete Impl where its full type is known.
TextPainter::~TextPainter() = default;

bool TextPainter::Load(std::string& error) {
  return impl_->atlas.Build("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error);
}

namespace {
// Bilinear sample from 0 to 1, with whole coordinates on texel centres: x = 10.25 takes three
// quarters of column 10 and one quarter of column 11. Clamping keeps both neighbours inside the
// atlas at its edges.
float AtlasAt(const render::FontAtlas& atlas, float x, float y) {
  x = std::clamp(x, 0.0f, atlas.width() - 1.0f);
  y = std::clamp(y, 0.0f, atlas.height() - 1.0f);
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  const int x1 = std::min(x0 + 1, atlas.width() - 1), y1 = std::min(y0 + 1, atlas.height() - 1);
  const float fx = x - x0, fy = y - y0;
  auto at = [&](int px, int py) { return atlas.pixels()[static_cast<std::size_t>(py) * atlas.width() + px] / 255.0f; };
  return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

// Source-over blending with coverage scaling the alpha: opaque white at coverage 0.25 over black
// gives a grey of 0.25.
void Blend(Texture& t, int x, int y, glm::vec4 colour, float coverage) {
  if (coverage <= 0.0f) return;
  glm::vec4 under = t.GetPixel(x, y);
  float a = colour.a * coverage;
  t.SetPixel(x, y,
             {colour.r * a + under.r * (1 - a), colour.g * a + under.g * (1 - a), colour.b * a + under.b * (1 - a),
              a + under.a * (1 - a)});
}
}  // namespace

// Runs over the text twice: the first pass adds up the advances to find where a centred line
// starts, the second places and blends the glyphs. Characters the face lacks are skipped in both.
void TextPainter::Draw(Texture& t, const std::string& text, glm::vec2 centre, float size, glm::vec4 colour,
                       bool bold) const {
  const render::FontFace& face = impl_->atlas.face(bold);
  const float k = size / render::FontAtlas::kBakeSize;
  float width = 0;
  // No increment here, since NextCodepoint moves `i` past the character it reads, which may be
  // several bytes long.
  for (std::size_t i = 0; i < text.size();) {
    const render::Glyph* g = face.Find(render::NextCodepoint(text, i));
    if (g) width += g->advance * k;
  }
  // Puts the baseline where ascent and descent balance around the centre. With an ascent of 30 and
  // a descent of -10 it lies 10 * k below, and the text reaches 20 * k either way.
  glm::vec2 pen{centre.x - width / 2, centre.y + (face.ascent + face.descent) * k / 2};
  // Half the width of the soft edge, in distance-field units. Larger text needs a narrower band to
  // stay crisp: k = 0.5 gives 0.12, k = 2 gives 0.03.
  const float soft = std::clamp(0.06f / k, 0.01f, 0.2f);
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t cp = render::NextCodepoint(text, i);
    const render::Glyph* g = face.Find(cp);
    if (!g) continue;
    if (previous) pen.x += face.Kerning(previous, cp) * k;
    previous = cp;
    const glm::vec2 topLeft = pen + g->offset * k;
    const glm::vec2 atlasOrigin{g->uvMin.x * impl_->atlas.width(), g->uvMin.y * impl_->atlas.height()};
    const glm::vec2 atlasSize{(g->uvMax.x - g->uvMin.x) * impl_->atlas.width(),
                              (g->uvMax.y - g->uvMin.y) * impl_->atlas.height()};
    for (int y = static_cast<int>(topLeft.y); y < static_cast<int>(topLeft.y + g->size.y * k) + 1; ++y)
      for (int x = static_cast<int>(topLeft.x); x < static_cast<int>(topLeft.x + g->size.x * k) + 1; ++x) {
        // The pixel's centre as a share of the glyph's box. The loops cover whole pixels, so those
        // whose centre falls outside the box are dropped next.
        const glm::vec2 local = (glm::vec2(x + 0.5f, y + 0.5f) - topLeft) / (g->size * k);
        if (local.x < 0 || local.y < 0 || local.x > 1 || local.y > 1) continue;
        // The half texel is taken off because AtlasAt counts from texel centres.
        const float d = AtlasAt(impl_->atlas, atlasOrigin.x + local.x * atlasSize.x - 0.5f,
                                atlasOrigin.y + local.y * atlasSize.y - 0.5f);
        // The outline lies at 0.5. With soft = 0.1, a distance of 0.4 gives no cover, 0.5 gives
        // half and 0.6 gives full.
        const float cover = std::clamp((d - (0.5f - soft)) / (2 * soft), 0.0f, 1.0f);
        Blend(t, x, y, colour, cover);
      }
    pen.x += g->advance * k;
  }
}

std::shared_ptr<Texture> DemoIcon(const DemoApp& app, int size) {
  return AppIconTexture(app.picture, app.colour, size);
}

namespace {
glm::vec4 Darker(glm::vec4 c, float f) { return {c.r * f, c.g * f, c.b * f, 1}; }

// Rolling hills across the picture, offset by `scroll` (a share of the width).
void Hills(Texture& t, float height, float amplitude, float wavelength, float scroll, glm::vec4 colour) {
  const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
  sdf::Paint(t, colour, [&](glm::vec2 px) {
    float x = px.x / w + scroll;
    // y grows downwards, so subtracting the sine lifts the crests: height 0.78 and amplitude 0.05
    // put the line between 0.73 and 0.83 of the height. A wavelength of 0.7 fits about 1.4 waves
    // across.
    float top = h * (height - amplitude * std::sin(x * 6.2831853f / wavelength));
    return top - px.y;
  });
}

// Maps the square of `side` pixels around `centre` to the unit square the shape is defined in,
// then scales the distance back to pixels.
void Vehicle(Texture& t, const DemoApp& app, glm::vec2 centre, float side) {
  sdf::Paint(t, {1, 1, 1, 1}, [&](glm::vec2 px) {
    glm::vec2 unit = (px - centre) / side + glm::vec2(0.5f);
    return AppPictureShape(app.picture, unit) * side;
  });
}
}  // namespace

std::shared_ptr<Texture> DemoStill(const DemoApp& app, int width, int height, const TextPainter& text) {
  auto t = GradientTexture(width, height, app.colour, Darker(app.colour, 0.35f));
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  Hills(*t, 0.78f, 0.05f, 0.7f, 0.1f, Darker(app.colour, 0.6f));
  Hills(*t, 0.86f, 0.04f, 0.45f, 0.3f, Darker(app.colour, 0.45f));
  Vehicle(*t, app, {w * 0.5f, h * 0.56f}, h * 0.5f);
  text.Draw(*t, app.title, {w * 0.5f, h * 0.12f}, h * 0.11f, {1, 1, 1, 1}, true);
  text.Draw(*t, "GET IT NOW", {w * 0.5f, h * 0.92f}, h * 0.06f, {1.0f, 0.85f, 0.3f, 1}, true);
  t->name = "Still:" + app.id;
  return t;
}

void DrawTitleCard(const DemoApp& app, int frame, int frames, Texture& canvas, const TextPainter& text) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  // Dividing by frames - 1 lets the last picture reach exactly 1: frame 239 of 240. A single
  // picture stays at 0 instead of dividing by zero.
  const float s = frames > 1 ? static_cast<float>(frame) / (frames - 1) : 0.0f;  // 0..1 through the video
  auto sky = GradientTexture(canvas.width(), canvas.height(), app.colour, Darker(app.colour, 0.3f));
  canvas.mutablePixels() = sky->pixels();
  // The far hills move 0.4 of a width while the near ones move 1.1, which gives the scene depth.
  Hills(canvas, 0.70f, 0.06f, 0.8f, s * 0.4f, Darker(app.colour, 0.6f));
  Hills(canvas, 0.82f, 0.05f, 0.5f, s * 1.1f, Darker(app.colour, 0.42f));
  // The vehicle crosses from left to right, bobbing over the ground.
  const float x = w * (-0.15f + 1.3f * s);
  const float bob = std::sin(s * 40.0f) * h * 0.01f;
  // x runs from -0.15 to 1.15 widths. At 848 x 480 the square starts centred at -127 and reaches
  // 82 to each side, so the vehicle begins and ends out of sight.
  Vehicle(canvas, app, {x, h * 0.66f + bob}, h * 0.34f);
  // The name slides in from the top in the first quarter and stays.
  const float in = std::clamp(s * 4.0f, 0.0f, 1.0f);
  text.Draw(canvas, app.title, {w * 0.5f, h * (-0.1f + 0.28f * in)}, h * 0.13f, {1, 1, 1, 1}, true);
  // With 240 frames the call first shows at frame 120 (120 / 239 = 0.502), four seconds in at 30
  // frames a second.
  if (s > 0.5f) text.Draw(canvas, "PLAY FREE", {w * 0.5f, h * 0.34f}, h * 0.07f, {1.0f, 0.85f, 0.3f, 1}, true);
}

// An empty string means the encoding failed.
std::string PngOf(const Texture& t) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!EncodePng(t.pixels().data(), t.width(), t.height(), bytes, error)) return "";
  return {bytes.begin(), bytes.end()};
}

}  // namespace ml::promo
