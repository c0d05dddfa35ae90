// What the screens' tests share: a runtime with a fresh in-memory store, frames that sample input
// as the app does, the device Back key, clicks by operation, and a look into the log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/device/device_engine.h"
#include "engine/files/files_setup.h"
#include "engine/input/input_system.h"
#include "engine/log/log_capture.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_query.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "services_test_helpers.h"

namespace ml::screenstest {

inline constexpr double kFrame = 1.0 / 60.0;

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screens' promotion panels keep caches in the data folder: a folder of this test's own,
    // never the player's.
    previousDataDir_ = Files::PersistentDataPath();
    SetPersistentDataPath(dataDir_.str());
    UseInMemoryPreferenceStore();
    GetInputSystem().Reset();
    OverrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    ClearToasts();
    ResetQuitRequest();
    logMark_ = CapturedLogCount();
  }
  void TearDown() override {
    OverrideReachability(std::nullopt);
    if (disk_) UseInMemoryPreferenceStore();
  }

  // A store on disk in place of the in-memory one, for what must survive a power cut.
  void UseStoreOnDisk() {
    disk_.emplace();
    OpenPreferenceStore(disk_->str());
  }
  // What a power cut now would leave: the store file as the last durable save left it, without
  // the journal of the writes since (which no sync has reached the disk for).
  std::unique_ptr<PreferenceStore> AfterPowerCut() {
    namespace fs = std::filesystem;
    const fs::path copy = disk_->path() / "after-power-cut";
    fs::remove_all(copy);
    fs::create_directories(copy);
    fs::copy_file(disk_->path() / kPrefsFileName, copy / kPrefsFileName);
    return OpenSqlitePreferenceStore(copy.string());
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(kFrame, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrame)); });
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
  // One press of the device Back key: down for a frame, then up again.
  void Back() {
    GetInputSystem().PressKey(KeyCode::Escape);
    Frames(2);
  }
  // Presses the button bound to `op` as the automation does; fails the test when it cannot.
  void Click(const std::string& op, std::optional<int> arg = std::nullopt) {
    const ui::ClickResult r = ui::Click(op, arg);
    ASSERT_TRUE(r.ok) << op << ": " << r.reason;
  }
  bool Clickable(const std::string& op, std::optional<int> arg = std::nullopt) {
    for (Button* b : ui::FindButtonsByOperation(op, arg))
      if (b->IsInteractable()) return true;
    return false;
  }
  // Loads a registered scene now and runs its first frame (Awake, OnEnable, Start).
  void Open(const std::string& scene) {
    ASSERT_TRUE(rt.LoadSceneNow(scene)) << scene;
    Frames(1);
  }
  // Whether the log has a line containing `text` since the test started.
  bool Logged(const std::string& text) const {
    const auto lines = CapturedLogLines();
    for (std::size_t i = logMark_; i < lines.size(); ++i)
      if (lines[i].text.find(text) != std::string::npos) return true;
    return false;
  }
  static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
  // A file in this test's data folder.
  std::string DataFile(const std::string& name) const { return dataDir_.file(name); }
  static PreferenceStore& P() { return Prefs(); }

  Runtime rt;

 private:
  testing::ScratchDir dataDir_;
  std::string previousDataDir_;
  std::size_t logMark_ = 0;
  std::optional<testing::ScratchDir> disk_;
};

}  // namespace ml::screenstest
