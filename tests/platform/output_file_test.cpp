// Output files written from several threads at once, as the program thread and
// the window thread both save pictures: each temporary file is kept track of,
// and a signal that ends the process, on whatever thread it lands, leaves none
// behind.
#include "platform/desktop/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "output-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The names in the folder that start with a dot: temporary files.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_))
      if (entry.path().filename().string().front() == '.') found.push_back(entry.path().string());
    return found;
  }

  fs::path folder_;
};

// Saves `count` new files named by `stem`, as Print Screen does.
void save_files(const fs::path& folder, const std::string& stem, int count) {
  const std::vector<std::uint8_t> bytes(4096, 7);
  for (int i = 0; i < count; ++i) {
    const std::string name = (folder / (stem + "-" + std::to_string(i))).string();
    platform::OutputFile file(name, platform::OutputFile::Kind::new_file);
    file.write(bytes);
    ASSERT_TRUE(file.commit_as_new(name));
  }
}

TEST_F(OutputFiles, TwoThreadsSaveAtOnce) {
  std::thread other(save_files, folder_, "window", 50);
  save_files(folder_, "program", 50);
  other.join();
  EXPECT_TRUE(temporaries().empty());
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 100);
}

// Saves without end on two threads while a third takes the signal.
[[noreturn]] void save_until_ended(const fs::path& folder, int ready) {
  platform::remove_temporary_files_on_signals();
  auto forever = [folder](const std::string& stem) {
    for (int round = 0;; ++round) {
      const std::string name = (folder / (stem + "-" + std::to_string(round))).string();
      // Once the handler has removed the temporary files, a save under way
      // fails until the signal ends the process, as a program's would.
      try {
        platform::OutputFile file(name, platform::OutputFile::Kind::new_file);
        file.write(std::vector<std::uint8_t>(512, 1));
        file.commit_as_new(name);
      } catch (const platform::OutputError&) {
      }
    }
  };
  std::thread(forever, "program").detach();
  std::thread(forever, "window").detach();
  const char byte = 1;
  if (write(ready, &byte, 1) != 1) std::_Exit(3);
  for (;;) pause();
}

TEST_F(OutputFiles, SignalsOnAnyThreadLeaveNoTemporaryFile) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      save_until_ended(folder_, ready[1]);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // Let the savers make a good number of files before the signal.
    while (std::distance(fs::directory_iterator(folder_), fs::directory_iterator()) < 40) std::this_thread::yield();
    ASSERT_EQ(kill(child, signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
  }
}

}  // namespace
