// The four handlers whose apps each have one icon: the file refresh fetches the icons that are
// missing (or, after a new version, all of them), one at a time, in list order.
#pragma once

#include <string>

#include "promotion/promotion_handler.h"
#include "promotion/routine_with_data.h"

namespace ml {

template <class Traits>
class IconPromotionHandler : public PromotionHandler<Traits> {
  using Base = PromotionHandler<Traits>;

 public:
  using typename Base::Utils;

  // Fetches the icon of app `index`, producing true once its file is written.
  Routine downloadImage(int index, std::function<void(bool)> produce) {
    return Base::DownloadFile(this->_currentDesc->Items[index].IconUrl, Utils::GetImagePath(index), kPictureDownload,
                              std::move(produce));
  }

 protected:
  // Called before the first icon, and after each icon with whether it is there to show (the
  // more-apps list fills itself here).
  virtual void RefreshBegins() {}
  virtual void IconRefreshed(int index, bool ok) {}

  Routine RefreshFiles(bool forceReplace) override {
    RefreshBegins();
    for (int index = 0; this->_currentDesc && index < this->_currentDesc->AppsCount; ++index) {
      bool ok = true;
      if (forceReplace || !Files::Exists(Utils::GetImagePath(index))) {
        RoutineWithData<bool> cd([&](auto produce) { return downloadImage(index, produce); });
        co_await cd.coroutine();
        ok = cd.result.value_or(false);
        if (!ok) Base::Error("Failded to load image");
      }
      IconRefreshed(index, ok);
    }
  }

  void DeleteFilesOf(int index) override {
    std::string icon = Utils::GetImagePath(index);
    if (Files::Exists(icon)) Files::Delete(icon);
  }
};

}  // namespace ml
