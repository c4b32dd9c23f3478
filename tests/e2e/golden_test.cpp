// End-to-end cases kept as folders under tests/golden/, one a case, run
// through the built kbc and compared byte for byte:
//
//   args      the arguments, one a line (none without the file)
//   stdin     standard input's bytes (empty without the file)
//   cwd       where kbc runs, inside the work directory (its root without
//             the file); made when missing
//   before/   the work directory's files before the run
//   after/    every file of the work directory after the run
//   stdout, stderr, status
//
// The after/ tree must match whole: a base written where none should be,
// or a source changed, fails the case as a wrong byte does.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_kbc.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = KBC_GOLDEN;

// Every regular file under `root`, by its path relative to it.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path().string());
  }
  return files;
}

// fs::copy of a folder into one that exists, file by file: MinGW's C++
// library refuses it as a whole.
void CopyTree(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    fs::path target = to / fs::relative(entry.path(), from);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else {
      fs::copy_file(entry.path(), target);
    }
  }
}

std::string ReadIfThere(const fs::path& path) { return fs::exists(path) ? ReadFile(path.string()) : std::string(); }

std::vector<std::string> ArgumentsOf(const fs::path& caseDir) {
  std::vector<std::string> args;
  std::string text = ReadIfThere(caseDir / "args");
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

// Standard error as compared: on Windows without the system's reason
// after a failure note (its words are Windows' own), on Linux whole.
std::string AsCompared(const std::string& errors) {
#ifdef _WIN32
  std::string compared;
  std::size_t start = 0;
  while (start < errors.size()) {
    std::size_t end = errors.find('\n', start);
    end = end == std::string::npos ? errors.size() : end + 1;
    std::string line = errors.substr(start, end - start);
    for (const char* failed : {" selhalo: ", " selhal: "}) {
      std::size_t at = line.find(failed);
      if (line.starts_with("Poznamka : ") && at != std::string::npos) line = line.substr(0, at) + failed + "...\n";
    }
    compared += line;
    start = end;
  }
  return compared;
#else
  return errors;
#endif
}

std::vector<fs::path> Cases() {
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(kGolden)) cases.push_back(entry.path());
  std::sort(cases.begin(), cases.end());
  return cases;
}

TEST(Golden, EveryCaseGivesItsOutputsAndFilesExactly) {
  std::vector<fs::path> cases = Cases();
  ASSERT_FALSE(cases.empty());
  for (const fs::path& caseDir : cases) {
    SCOPED_TRACE(caseDir.filename().string());
    TempDir dir;
    if (fs::exists(caseDir / "before")) CopyTree(caseDir / "before", dir.Path());
    std::string cwd = ReadIfThere(caseDir / "cwd");
    if (!cwd.empty() && cwd.back() == '\n') cwd.pop_back();
    fs::path runDir = fs::path(dir.Path()) / cwd;
    fs::create_directories(runDir);
    KbcRun run = RunKbc({ArgumentsOf(caseDir), ReadIfThere(caseDir / "stdin"), runDir.string()});
    EXPECT_EQ(run.output, ReadFile((caseDir / "stdout").string()));
    EXPECT_EQ(AsCompared(run.errors), AsCompared(ReadFile((caseDir / "stderr").string())));
    EXPECT_EQ(std::to_string(run.status) + "\n", ReadFile((caseDir / "status").string()));
    EXPECT_EQ(FilesUnder(dir.Path()), FilesUnder(caseDir / "after"));
  }
}

}  // namespace
