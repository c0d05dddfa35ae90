// A disk that fills up while the game runs, then has room again: what could not be written is
// written with the next save, all at once, so the store on disk always holds a state the game
// really had (never the cash of a purchase without the vehicle). Needs a small tmpfs, so it runs
// where the tests may mount one (as root); elsewhere it is skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <fstream>

#include "engine/device/device_engine.h"
#include "engine/prefs/cached_store.h"
#include "engine/prefs/prefs_setup.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

namespace fs = std::filesystem;
using testing::LogSince;
using testing::ScratchDir;

// A 512 KiB tmpfs on a scratch folder, with a file that can take up all of its free space.
class SmallDisk {
 public:
  SmallDisk() { mounted_ = ::mount("tmpfs", dir_.str().c_str(), "tmpfs", 0, "size=512k") == 0; }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.str().c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  std::string data() const { return dir_.str(); }
  void Fill() {
    std::ofstream filler(dir_.file("filler"), std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  void Free() { fs::remove(dir_.file("filler")); }

 private:
  ScratchDir dir_;
  bool mounted_ = false;
};

// A store on the small disk with the cash for a vehicle and no vehicle yet.
class PrefsFullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    store = OpenSqlitePreferenceStore(disk.data());
    store->SetInt("Earning", 3000);
    store->SetInt("Car1", 0);
    ClearToasts();
  }
  SmallDisk disk;
  std::unique_ptr<PreferenceStore> store;
};

TEST_F(PrefsFullDisk, FailedWritesAreWrittenWithTheNextSaveAllTogether) {
  LogSince log;

  disk.Fill();
  // A purchase while the disk is full: the game goes on with the new values.
  store->SetInt("Car1", 1);
  store->SetInt("Earning", 500);
  store->SetString("GameOver", "LevelComplete");
  EXPECT_EQ(store->GetInt("Car1"), 1);
  EXPECT_EQ(store->GetInt("Earning"), 500);
  EXPECT_EQ(ToastHistory(), std::vector<std::string>{kPrefsNotSavedToast});
  EXPECT_EQ(log.at(LogLevel::Warning).size(), 1u);

  disk.Free();
  store->SetInt("Tutorial", 1);  // any write saves what is waiting
  EXPECT_EQ(ToastHistory(), (std::vector<std::string>{kPrefsNotSavedToast, kPrefsSavedAgainToast}));
  store.reset();

  auto reopened = OpenSqlitePreferenceStore(disk.data());
  EXPECT_EQ(reopened->GetInt("Car1"), 1);
  EXPECT_EQ(reopened->GetInt("Earning"), 500);
  EXPECT_EQ(reopened->GetString("GameOver"), "LevelComplete");
  EXPECT_EQ(reopened->GetInt("Tutorial"), 1);
}

// While the disk stays full, what is on disk is the last state that could be written whole, and
// a flush (the game's durable save) tries again and says so.
TEST_F(PrefsFullDisk, WhileTheDiskStaysFullTheStoreKeepsTheLastWholeState) {
  disk.Fill();
  store->SetInt("Car1", 1);
  store->SetInt("Earning", 500);
  store->Flush();
  EXPECT_EQ(ToastHistory(), (std::vector<std::string>{kPrefsNotSavedToast, kPrefsNotSavedToast}))
      << "a durable save that fails says so again";
  store.reset();
  disk.Free();

  auto reopened = OpenSqlitePreferenceStore(disk.data());
  EXPECT_EQ(reopened->GetInt("Car1"), 0);
  EXPECT_EQ(reopened->GetInt("Earning"), 3000);
}

}  // namespace
}  // namespace ml
