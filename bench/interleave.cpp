// kbc-interleave: times commands of a few milliseconds run by run in
// turn, not one batch after another.
//
//   kbc-interleave OUT.json WARMUP RUNS COMMAND...
//
// Each COMMAND (words split at spaces, no shell) runs WARMUP untimed times
// and then RUNS timed times; every pass runs each command once, in an
// order shuffled anew each pass, so that whatever the machine does
// meanwhile falls on all of them alike. A run is timed from just before
// its spawn to the end of the wait for it, as hyperfine -N times it, with
// standard input, output and error on /dev/null; a run that fails ends the
// whole, as with hyperfine. OUT.json holds the fields of hyperfine's that
// bench/report_all.py reads: {"results": [{"command", "times", "median"}]}.
//
// Why not hyperfine: it runs one command's runs in a batch, and the first
// command of a batch ran slower through all its runs after what ran before
// it, which no number of untimed runs settled (bench/README.md, "Run by
// run"). Why not Python: its spawn and wait added 0.2 ms to every run,
// which pulls every ratio towards 1.
//
// A tool of the benchmark, on POSIX alone: it calls the system directly,
// not through system/.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string text;
  std::vector<std::string> words;
  std::vector<double> times;  // seconds
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One run of the command, its seconds; exits on a failure.
double RunOnce(const Command& command, const posix_spawn_file_actions_t& actions) {
  std::vector<char*> argv;
  for (const std::string& word : command.words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  double start = Now();
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start: %s\n", command.text.c_str());
    std::exit(1);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      std::perror("waitpid");
      std::exit(1);
    }
  }
  double elapsed = Now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed: %s (status %d)\n", command.text.c_str(), status);
    std::exit(1);
  }
  return elapsed;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

void WriteResults(const char* path, const std::vector<Command>& commands) {
  FILE* out = std::fopen(path, "w");
  if (out == nullptr) {
    std::perror(path);
    std::exit(1);
  }
  std::fprintf(out, "{\"results\": [");
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const Command& c = commands[i];
    std::fprintf(out, "%s{\"command\": %s, \"median\": %.9f, \"times\": [", i ? ", " : "", Quoted(c.text).c_str(),
                 Median(c.times));
    for (std::size_t j = 0; j < c.times.size(); ++j) std::fprintf(out, "%s%.9f", j ? ", " : "", c.times[j]);
    std::fprintf(out, "]}");
  }
  std::fprintf(out, "]}\n");
  if (std::fclose(out) != 0) {
    std::perror(path);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: kbc-interleave OUT.json WARMUP RUNS COMMAND...\n");
    return 2;
  }
  int warmup = std::atoi(argv[2]);
  int runs = std::atoi(argv[3]);
  std::vector<Command> commands;
  for (int i = 4; i < argc; ++i) commands.push_back({argv[i], Words(argv[i]), {}});
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  std::mt19937 random(std::random_device{}());
  std::vector<std::size_t> order(commands.size());
  std::iota(order.begin(), order.end(), 0);
  for (int pass = 0; pass < warmup + runs; ++pass) {
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i : order) {
      double elapsed = RunOnce(commands[i], actions);
      if (pass >= warmup) commands[i].times.push_back(elapsed);
    }
  }
  WriteResults(argv[1], commands);
  return 0;
}
