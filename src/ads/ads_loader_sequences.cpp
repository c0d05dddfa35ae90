// ParseSequences: the remote "AdsSequence" string into the eight per-event sequences.
#include "ads/ads_loader.h"
#include "ads/sequence_text.h"
#include "platform/log.h"
#include "platform/remote_settings.h"

namespace ml {

void AdsLoader::ParseSequences() {
  RemoteSettingSequence = RemoteSettings::GetString("AdsSequence", DefaultAdsSequenceTemplete);
  splitstr = SplitAtCommas(RemoteSettingSequence);
  // The list is sized before parsing, so pieces from a bad one onward read as 0 here, whereas the
  // event sequences keep their former ids.
  intSequence.assign(splitstr.size(), 0);
  // This order gives the remote string its meaning. Piece 22 goes to slice 22 / 4 = 5,
  // GameOverNextSequence, at position 22 % 4 = 2.
  std::vector<int>* slices[] = {&MainMenuSequence,        &PauseMenuSequence,    &PauseRestartSequence,
                                &PauseHomeSequence,       &GameOverHomeSequence, &GameOverNextSequence,
                                &GameOverRestartSequence, &FreeCashSequence};
  for (std::size_t p = 0; p < splitstr.size(); ++p) {
    auto value = ParseDecimalInt32(splitstr[p]);
    if (!value) {
      // The sequences keep what the pieces before this one gave them, the rest what they had.
      Log::Error("AdsLoader: piece " + std::to_string(p) + " of the ad sequence, \"" + splitstr[p] +
                 "\", is not a whole number; the sequences stop there");
      return;
    }
    intSequence[p] = *value;
    // Pieces from the 33rd on are parsed but reach no event, and a string with fewer than 32
    // leaves the remaining positions as they were.
    if (p < 32) (*slices[p / 4])[p % 4] = *value;
  }
  const char* labels[] = {
      "MainMenuSequence: ",     "PauseMenuSequence: ",    "PauseRestartSequence: ",    "PauseHomeSequence: ",
      "GameOverHomeSequence: ", "GameOverNextSequence: ", "GameOverRestartSequence: ", "FreeCashSequence: "};
  // Reached only when every piece was a number, so these lines show complete results.
  for (std::size_t s = 0; s < 8; ++s) {
    std::string line = labels[s];
    for (int id : *slices[s]) line += std::to_string(id) + " ";
    Log::Info(line);
  }
}

}  // namespace ml
