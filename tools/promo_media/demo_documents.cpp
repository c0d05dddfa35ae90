/*
 * Produces what the demo server hands out: JSON and TOML text put together from strings, and
 * pictures and videos held as bytes in memory. Media and documents are built by separate calls
 * that meet only in their paths, formed from an app's index in DemoApps() or a fixed video name,
 * so a path changed in one must change in the other. Map keys are bare paths, while the addresses
 * written inside the documents carry the base in front. Videos take a detour over the disk, since
 * the encoder writes to a file that is then read back.
 */
#include "promo_media/demo_documents.h"

#include <fstream>
#include <iterator>

#include "promo_media/promo_art.h"
#include "promo_media/video_encode.h"

namespace ml::promo {

namespace {
constexpr int kIconSide = 256;
constexpr int kStillWidth = 960, kStillHeight = 540;
// The two promotion videos: eight seconds of title card each (past the skip button's five).
constexpr VideoFormat kVideo{.width = 848, .height = 480, .frameRate = 30, .frames = 240};
// Which app each video and still belongs to (indexes of DemoApps()).
constexpr int kFullScreenApp = 0;  // "Yes": the full-screen video, with a still picture
constexpr int kSmallPanelApp = 1;  // "No": the small panel's video

// Escapes nothing, so the text must hold no quotes, backslashes or control characters. The result
// serves as a string in both JSON and TOML.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// `index` is the app's place in DemoApps(), not in the list being written, because the icons are
// stored under that number.
std::string IconApp(const DemoApp& app, int index, const std::string& base) {
  return "{\"AppTitle\": " + Quote(app.title) +
         ", \"IconUrl\": " + Quote(base + "/icons/" + std::to_string(index) + ".png") + ", \"Id\": " + Quote(app.id) +
         "}";
}

// `fullScreen` is the word "Yes" or "No" and is written as a quoted string, not as a JSON boolean.
std::string VideoApp(int index, const char* video, const char* fullScreen, const std::string& base) {
  const DemoApp& app = DemoApps()[index];
  return "{\"AppTitle\": " + Quote(app.title) + ", \"VideoURL\": " + Quote(base + "/videos/" + video) +
         ", \"ImageURL\": " + Quote(base + "/stills/" + std::to_string(index) + ".png") + ", \"Id\": " + Quote(app.id) +
         ", \"IsFullScreen\": " + Quote(fullScreen) + "}";
}

// A descriptor of the demo's icon apps; `withGame` keeps the game itself in the list.
std::string IconDescriptor(const std::string& base, int version, bool withGame) {
  std::string list;
  for (std::size_t i = 0; i < DemoApps().size(); ++i) {
    const DemoApp& app = DemoApps()[i];
    // Skipping an app leaves the numbering alone: without the game at index 3, Quarry Trucks still
    // points to /icons/4.png.
    if (!withGame && app.id == "com.mudlark.offroad") continue;
    // The comma goes in front of every entry but the first. Testing the list instead of `i` keeps
    // this right even if the first app is the one left out.
    list += (list.empty() ? "" : ",\n    ") + IconApp(app, static_cast<int>(i), base);
  }
  return "{\n  \"Version\": " + std::to_string(version) + ",\n  \"AppsList-Android\": [\n    " + list + "\n  ]\n}\n";
}

bool EncodeDemoVideo(const std::string& path, const DemoApp& app, const TextPainter& text, std::string& bytes,
                     std::string& error) {
  if (!EncodeVideo(
          path, kVideo, [&](int i, Texture& canvas) { DrawTitleCard(app, i, kVideo.frames, canvas, text); }, error))
    return false;
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  // One test covers a file that did not open and one that is empty, since both yield no
  // characters.
  if (bytes.empty()) error = "cannot read back " + path;
  return !bytes.empty();
}
}  // namespace

std::optional<std::map<std::string, MediaFile>> MakeDemoMedia(const std::string& videoFolder, std::string& error) {
  TextPainter text;
  // The font comes first: the still and the title cards need it, and a missing font then fails
  // before any slow encoding.
  if (!text.Load(error)) return std::nullopt;
  std::map<std::string, MediaFile> media;
  for (std::size_t i = 0; i < DemoApps().size(); ++i)
    media["/icons/" + std::to_string(i) + ".png"] = {PngOf(*DemoIcon(DemoApps()[i], kIconSide)), "image/png"};
  media["/stills/" + std::to_string(kFullScreenApp) + ".png"] = {
      PngOf(*DemoStill(DemoApps()[kFullScreenApp], kStillWidth, kStillHeight, text)), "image/png"};
  // Pairs each file name with its app. The same names and indexes appear in the video descriptor
  // of DemoDocuments.
  for (auto [name, app] : {std::pair{"rally.mp4", kFullScreenApp}, std::pair{"ferry.mp4", kSmallPanelApp}}) {
    std::string bytes;
    // One failed video gives up the whole set, icons included, with the reason left in `error`.
    if (!EncodeDemoVideo(videoFolder + "/" + name, DemoApps()[app], text, bytes, error)) return std::nullopt;
    media[std::string("/videos/") + name] = {std::move(bytes), "video/mp4"};
  }
  return media;
}

std::map<std::string, std::string> DemoDocuments(const std::string& base, int version) {
  std::map<std::string, std::string> docs;
  // These three addresses get the same list: six of the seven apps, without the game.
  docs["/descriptors/self.json"] = IconDescriptor(base, version, false);
  docs["/descriptors/fullscreen.json"] = IconDescriptor(base, version, false);
  docs["/descriptors/native.json"] = IconDescriptor(base, version, false);
  // The game itself is in the more-apps list: the list leaves it out.
  docs["/descriptors/more_apps.json"] = IconDescriptor(base, version, true);
  docs["/descriptors/video.json"] = "{\n  \"Version\": " + std::to_string(version) +
                                    ",\n  \"AppsList-Android\": [\n    " +
                                    VideoApp(kFullScreenApp, "rally.mp4", "Yes", base) + ",\n    " +
                                    VideoApp(kSmallPanelApp, "ferry.mp4", "No", base) + "\n  ]\n}\n";
  // The sequence is one string of comma-separated numbers, not a JSON array, and this document
  // carries no version.
  docs["/remote_settings.json"] =
      "{\n  \"AdsSequence\": \"0,1,2,3,0,2,1,3,1,2,0,3,0,1,2,3,1,2,0,3,2,0,1,3,0,2,1,3,0,1,2,3\",\n"
      "  \"AdsAmount\": 1\n}\n";
  return docs;
}

// The paths must equal the keys of DemoDocuments, or the game asks for documents that the server
// does not have.
std::string DemoConfigToml(const std::string& base) {
  auto at = [&](const std::string& path) { return Quote(base + path); };
  return "# Written by the demo server: every address below is the demo server on this machine.\n"
         "# Play with it: mudlark --config <this file>\n\n"
         "[promotion]\n"
         "self = " +
         at("/descriptors/self.json") + "\nfullscreen = " + at("/descriptors/fullscreen.json") +
         "\nnative = " + at("/descriptors/native.json") + "\nmore_apps = " + at("/descriptors/more_apps.json") +
         "\nvideo = " + at("/descriptors/video.json") +
         "\n\n[remote_settings]\nsource = " + at("/remote_settings.json") + "\n";
}

}  // namespace ml::promo
