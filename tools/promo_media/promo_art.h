// The demo promotion media: the maker's other apps (made up for the demo), their icons, the
// still pictures of the full-screen video, and the frames of their promotion videos (a moving
// title card: the app's vehicle crossing rolling hills under its name). All drawn by code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "art/app_icons.h"
#include "platform/texture.h"

namespace ml::promo {

struct DemoApp {
  std::string title;
  std::string id;  // store package id
  AppPicture picture;
  glm::vec4 colour;
};

// The apps of the demo, in list order; the game itself is among them (lists leave it out).
const std::vector<DemoApp>& DemoApps();

// Draws text with the game's own face (DejaVu Sans, through the UI's distance-field atlas).
class TextPainter {
 public:
  TextPainter();
  ~TextPainter();
  bool Load(std::string& error);
  // `text` centred on `centre`, `size` pixels per em.
  void Draw(Texture& t, const std::string& text, glm::vec2 centre, float size, glm::vec4 colour, bool bold) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The app's icon, `size` pixels square.
std::shared_ptr<Texture> DemoIcon(const DemoApp& app, int size);
// The still picture shown after the app's full-screen video: its vehicle, its name and a call.
std::shared_ptr<Texture> DemoStill(const DemoApp& app, int width, int height, const TextPainter& text);
// Picture `frame` of `frames` of the app's promotion video, drawn into `canvas`.
void DrawTitleCard(const DemoApp& app, int frame, int frames, Texture& canvas, const TextPainter& text);

// PNG bytes of a texture.
std::string PngOf(const Texture& t);

}  // namespace ml::promo
