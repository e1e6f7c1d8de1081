#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frontend/GameData.h"
#include "harness/Cases.h"
#include "harness/Harness.h"

namespace fs = std::filesystem;

namespace {
const char* const kSave = "Resources/Data/GameData.txt";

// A private run folder whose save file a test sets and inspects.
struct SaveFolder {
  void Save(const std::string& text) const { folder.Write(kSave, text); }
  std::string Saved() const { return folder.Read(kSave); }
  // The files of the data folder other than those the copy started with.
  std::vector<std::string> StrayFiles() const {
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator("Resources/Data")) {
      std::string name = entry.path().filename().string();
      if (name.find("GameData.txt.") != std::string::npos) stray.push_back(name);
    }
    return stray;
  }
  // Dates every stray file two minutes back, as a leftover of an earlier run.
  void AgeStrayFiles() const {
    for (const std::string& name : StrayFiles()) harness::AgeFile("Resources/Data/" + name, 120);
  }
  harness::TempRunFolder folder;
};

constexpr int kUntouched = -777;  // what an integer holds that ReadValue left alone

// What ReadValue leaves in an integer that held start before the call.
int Read(const char* key, int start = kUntouched) {
  int value = start;
  ReadValue(key, value);
  return value;
}

// Runs body in a child process; as root the child gives up its privileges
// (after the folder is handed to the unprivileged user) so that file
// permissions apply to it. Returns the child's exit status.
int RunInChild(const std::function<int()>& body, bool unprivileged = false) {
  constexpr uid_t kNobody = 65534;
  if (unprivileged && geteuid() == 0) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::current_path())) {
      if (!entry.is_symlink()) lchown(entry.path().c_str(), kNobody, kNobody);
    }
    lchown(fs::current_path().c_str(), kNobody, kNobody);
  }
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    if (unprivileged && geteuid() == 0) {
      if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(99);
    }
    int status = body();
    std::fflush(stdout);
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kPairs = "Music\n40\nFX\n70\nLevel Reached\n3\n";
// NUL bytes inside lines, bytes that are no text, a value line "5\0x".
const char kBinaryBytes[] = "Mu\0sic\n1\nMusic\0\n2\n\xff\xfe\n3\nMusic\n4\nFX\n5\0x\n";
const std::string kBinary(kBinaryBytes, sizeof kBinaryBytes - 1);

// ---------------------------------------------------------------------------
// Reading: a save, a key, and what ReadValue stores for it.

struct ReadCase {
  const char* name;
  std::string save;
  const char* key;
  int want;  // kUntouched: the integer is left as it was
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const ReadCase kReads[] = {
    {"Music", kPairs, "Music", 40},
    {"Effects", kPairs, "FX", 70},
    {"LevelReached", kPairs, "Level Reached", 3},
    // Keys match the whole line, byte for byte, case included.
    {"KeyInLowerCase", kPairs, "music", kUntouched},
    {"KeyInUpperCase", kPairs, "MUSIC", kUntouched},
    {"KeyCutShort", kPairs, "Musi", kUntouched},
    {"KeyWithASpaceAfter", kPairs, "Music ", kUntouched},
    {"KeyWithASpaceBefore", kPairs, " Music", kUntouched},
    {"KeyWithACarriageReturn", kPairs, "FX\r", kUntouched},
    {"EmptyKey", kPairs, "", kUntouched},
    {"KeyThatStartsALine", kPairs, "Level", kUntouched},
    // Value lines are compared too: a key that equals a value line reads the
    // line after it.
    {"ValueLineBeforeAKey", kPairs, "70", kUntouched},  // 'Level Reached' is not a number
    {"ValueLineBeforeAnotherKey", kPairs, "40", kUntouched},
    {"KeyWhoseValueLineIsAKey", "Alpha\nBeta\n9\n", "Alpha", kUntouched},
    {"KeyOnAValueLine", "Alpha\nBeta\n9\n", "Beta", 9},
    // Line endings and the last line.
    {"CarriageReturnLineFeedFirstKey", "Music\r\n40\r\nFX\r\n70\r\n", "Music", 40},
    {"CarriageReturnLineFeedLastKey", "Music\r\n40\r\nFX\r\n70\r\n", "FX", 70},
    {"LastLineWithoutALineFeed", "Music\n40\nFX\n70", "FX", 70},
    {"KeyOnTheLastLine", "Music\n40\nFX", "FX", kUntouched},
    {"KeyOnTheLastLineWithALineFeed", "Music\n40\nFX\n", "FX", kUntouched},
    {"ValueAfterAnEmptyLine", "Music\n\n40\n", "Music", kUntouched},  // the very next line
    // The first occurrence of a key is the one read, even when it is bad.
    {"FirstOfTwo", "FX\n11\nFX\n22\n", "FX", 11},
    {"BadFirstOfTwo", "FX\nbad\nFX\n22\n", "FX", kUntouched},
    // Binary bytes are ordinary line content.
    {"AfterLinesWithNulBytes", kBinary, "Music", 4},
    {"KeyThatANulCutsShort", kBinary, "Mu", kUntouched},
    {"ValueWithANulByte", kBinary, "FX", 5},
};

class SaveRead : public testing::TestWithParam<ReadCase> {};

TEST_P(SaveRead, GivesTheValueAfterTheFirstLineEqualToTheKey) {
  SaveFolder save;
  save.Save(GetParam().save);
  EXPECT_EQ(Read(GetParam().key), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(GameData, SaveRead, testing::ValuesIn(kReads), harness::CaseName());

TEST(GameData, ValueLinesParseAsFormattedIntegers) {
  SaveFolder save;
  struct Case {
    const char* line;
    int want;
  } cases[] = {
      {"12", 12},
      {" 12", 12},
      {"\t 12", 12},
      {"12abc", 12},
      {"-3", -3},
      {"+8", 8},
      {"007", 7},
      {"0", 0},
      {"12 34", 12},
      {"-0", 0},
      {"abc", kUntouched},
      {"", kUntouched},
      {" ", kUntouched},
      {"-", kUntouched},
      {"+", kUntouched},
      {"- 3", kUntouched},
      {"--3", kUntouched},
      {"x12", kUntouched},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", kUntouched},
      {"-2147483649", kUntouched},
      {"99999999999", kUntouched},
      {"99999999999999999999999999", kUntouched},
      {"00000000000000000000042", 42},
  };
  for (const Case& c : cases) {
    save.Save(std::string("FX\n") + c.line + "\nMusic\n5\n");
    EXPECT_EQ(Read("FX"), c.want) << "value line '" << c.line << "'";
  }
}

// ---------------------------------------------------------------------------
// Writing: a save, a key and a value, the save WriteValue leaves, and what
// the key then reads.

struct WriteCase {
  const char* name;
  std::string before;
  const char* key;
  int value;
  std::string after;
  int readBack;  // kUntouched: the key still reads as nothing
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// kBinary with Music's value line rewritten.
std::string BinaryWithMusic9() {
  std::string text = kBinary;
  return text.replace(text.find("Music\n4"), 7, "Music\n9");
}

const WriteCase kWrites[] = {
    // Only the value lines of the key change.
    {"OneValueLine", kPairs, "FX", 55, "Music\n40\nFX\n55\nLevel Reached\n3\n", 55},
    {"ANegativeValue", "Music\n40\nFX\n55\nLevel Reached\n3\n", "Music", -12,
     "Music\n-12\nFX\n55\nLevel Reached\n3\n", -12},
    {"TheSmallestValue", "Music\n-12\nFX\n55\nLevel Reached\n3\n", "Level Reached", INT_MIN,
     "Music\n-12\nFX\n55\nLevel Reached\n-2147483648\n", INT_MIN},
    {"EveryOccurrence", "FX\n11\nMusic\n1\nFX\n22\n", "FX", 33, "FX\n33\nMusic\n1\nFX\n33\n", 33},
    {"AValueLineThatIsNoNumber", "FX\nabc\n", "FX", 7, "FX\n7\n", 7},
    {"AValueLineThatIsTheKey", "FX\nFX\n5\n", "FX", 7, "FX\n7\n5\n", 7},
    {"AfterLinesWithNulBytes", kBinary, "Music", 9, BinaryWithMusic9(), 9},
    // Every line ends with a line feed.
    {"CarriageReturnLineFeedBecomesLineFeed", "Music\r\n40\r\nFX\r\n70", "Music", 41,
     "Music\n41\nFX\n70\n", 41},
    {"KeyOnTheLastLineGetsItsValue", "Music\n40\nFX", "FX", 66, "Music\n40\nFX\n66\n", 66},
    {"TwoCarriageReturnsAreNotTheKey", "Music\r\r\n5\nMusic\n40\n\r\r\n", "Music", 41,
     "Music\r\r\n5\nMusic\n41\n\r\r\n", 41},
    // A missing key is not added.
    {"MissingKey", "Music\n40\nFX\n70", "Level3 Score", 8, "Music\n40\nFX\n70\n", kUntouched},
    {"MissingKeyAmongEmptyLines", "Music\n40\n\n\nFX\n70\n", "Nothing", 1,
     "Music\n40\n\n\nFX\n70\n", kUntouched},
    {"EmptySave", "", "FX", 7, "", kUntouched},
};

class SaveWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(SaveWrite, RewritesTheValueLinesOfTheKey) {
  const WriteCase& c = GetParam();
  SaveFolder save;
  save.Save(c.before);
  WriteValue(c.key, c.value);
  EXPECT_EQ(save.Saved(), c.after);
  EXPECT_EQ(Read(c.key), c.readBack);
  EXPECT_TRUE(save.StrayFiles().empty()) << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(GameData, SaveWrite, testing::ValuesIn(kWrites), harness::CaseName());

TEST(GameData, MissingFileOrFolderReadsAsEmpty) {
  SaveFolder save;
  std::remove(kSave);
  EXPECT_EQ(Read("Music", kDefaultMusic), kDefaultMusic);
  fs::remove_all("Resources/Data");
  EXPECT_EQ(Read("Music", kDefaultMusic), kDefaultMusic);
  harness::CaptureStdout out;
  WriteValue("Music", 5);
  EXPECT_NE(out.Text().find("could not be written"), std::string::npos) << "no folder to write in";
  EXPECT_FALSE(fs::exists(kSave));
}

TEST(GameData, WriteToAMissingFileLeavesAnEmptyFile) {
  SaveFolder save;
  std::remove(kSave);
  mode_t oldMask = umask(022);
  WriteValue("Music", 50);
  umask(oldMask);
  ASSERT_TRUE(fs::exists(kSave));
  EXPECT_EQ(save.Saved(), "");
  EXPECT_EQ(Read("Music"), kUntouched);
  struct stat status {};
  ASSERT_EQ(stat(kSave, &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u) << "a new save gets the usual permissions";
}

TEST(GameData, WriteKeepsTheFilePermissions) {
  SaveFolder save;
  save.Save(kPairs);
  chmod(kSave, 0640);
  WriteValue("Music", 1);
  struct stat status {};
  ASSERT_EQ(stat(kSave, &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(Read("Music"), 1);
}

// A save or folder the game may not write: ReadValue still reads what it can,
// WriteValue says so on the console and the old save stays.
struct LockedCase {
  const char* name;
  const char* path;     // what is locked: the save or its folder
  mode_t mode;          // its permissions while locked
  mode_t unlocked;      // and afterwards
  int reads;            // what FX reads while locked; kUntouched: nothing
  const char* printed;  // part of the console line of the failed write
};

void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

const LockedCase kLocked[] = {
    {"ReadOnlySave", kSave, 0444, 0644, 70, "Save file 'Resources/Data/GameData.txt'"},
    {"UnreadableSave", kSave, 0, 0644, kUntouched, "left unchanged"},
    // A writable save in a read-only folder: the new save cannot be made beside it.
    {"ReadOnlyFolder", "Resources/Data", 0555, 0755, 70, "could not be written"},
};

class LockedSave : public testing::TestWithParam<LockedCase> {};

TEST_P(LockedSave, KeepsTheOldSave) {
  const LockedCase& c = GetParam();
  SaveFolder save;
  save.Save(kPairs);
  chmod(c.path, c.mode);
  harness::CaptureStdout out;
  const int want = c.reads;
  const int status = RunInChild(
      [want] {
        const bool reads = Read("FX") == want;
        WriteValue("FX", 1);
        return reads ? 0 : 1;
      },
      true);
  const std::string printed = out.Text();
  EXPECT_EQ(status, 0) << "FX did not read " << want << ", or the child failed";
  EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
  chmod(c.path, c.unlocked);
  EXPECT_EQ(save.Saved(), kPairs);
  EXPECT_TRUE(save.StrayFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(GameData, LockedSave, testing::ValuesIn(kLocked), harness::CaseName());

TEST(GameData, FailedWriteKeepsTheOldSaveAndRemovesTheTemporary) {
  SaveFolder save;
  std::string big = kPairs;
  for (int i = 0; i < 200; ++i) big += "Level" + std::to_string(i) + " Time\n9999\n";
  save.Save(big);
  harness::CaptureStdout out;
  // A file size limit makes the write fail part way, like a full disk.
  int status = RunInChild([] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    WriteValue("Music", 1);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.Text().find("Save file 'Resources/Data/GameData.txt' could not be written"),
            std::string::npos)
      << out.Text();
  EXPECT_EQ(save.Saved(), big);
  EXPECT_TRUE(save.StrayFiles().empty());
}

TEST(GameData, TenMegabyteSaveReadsAndWrites) {
  SaveFolder save;
  std::string filler;
  filler.reserve(10 << 20);
  for (int i = 0; filler.size() < (10u << 20); ++i) {
    // Every byte value but a carriage return, which would end its line early.
    char odd = static_cast<char>(i % 256);
    if (odd == '\r') odd = 'r';
    filler += "filler line " + std::to_string(i) + std::string(1, odd) + "\n";
  }
  std::string text = filler + "Music\n40\n" + std::string(300000, 'x') + "\nFX\n70";
  save.Save(text);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Read("FX"), 70);
  EXPECT_EQ(Read("Music"), 40);
  WriteValue("Music", 41);
  auto elapsed = std::chrono::steady_clock::now() - start;
  // Compared as a truth value: a diff of two 10 MB texts would take minutes.
  EXPECT_TRUE(save.Saved() == filler + "Music\n41\n" + std::string(300000, 'x') + "\nFX\n70\n");
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 20);
}

TEST(GameData, InterruptedWritesNeverLeaveAPartialSave) {
  SaveFolder save;
  // Big enough that a rewrite takes a while, so that kills land inside one.
  std::string tail = "\nFX\n70\n";
  for (int i = 0; i < 20000; ++i) tail += "Level" + std::to_string(i) + " Score\n0\n";
  save.Save("Music\n0\n" + tail.substr(1));
  const std::string head = "Music\n";

  // The kills land anywhere in the first few writes, however long a write
  // takes here: a sanitizer build on a busy machine is many times slower.
  // Writing the value the save already holds changes nothing.
  auto before = std::chrono::steady_clock::now();
  WriteValue("Music", 0);
  long window =
      std::max(2000L, 4 * static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::steady_clock::now() - before)
                                                .count()));  // microseconds

  std::srand(12345);
  int changed = 0;
  int midWrite = 0;  // rounds whose kill left a half-written temporary
  // At least 40 rounds, more until both kinds of kill were seen; the window
  // doubles while no write finishes (the child may get little of a busy CPU).
  for (int round = 0; round < 400 && (round < 40 || changed == 0 || midWrite == 0); ++round) {
    if (round % 10 == 9 && changed == 0) window *= 2;
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
      // Tells the parent it runs, so the kill's delay counts from its first write.
      if (write(started[1], "s", 1) != 1) _exit(1);
      for (int value = 1;; ++value) WriteValue("Music", value);
    }
    char ready = 0;
    ASSERT_EQ(read(started[0], &ready, 1), 1);
    close(started[0]);
    close(started[1]);
    usleep(static_cast<useconds_t>(std::rand() % window));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    std::string saved = save.Saved();
    ASSERT_EQ(saved.compare(0, head.size(), head), 0) << "round " << round;
    size_t valueEnd = saved.find('\n', head.size());
    ASSERT_NE(valueEnd, std::string::npos) << "round " << round;
    std::string value = saved.substr(head.size(), valueEnd - head.size());
    ASSERT_FALSE(value.empty());
    ASSERT_EQ(value.find_first_not_of("0123456789"), std::string::npos) << value;
    ASSERT_EQ(saved.substr(valueEnd), tail) << "round " << round << ": the save was cut short";
    if (value != "0") ++changed;
    // A killed write may leave its temporary; it never replaces the save,
    // and the next start removes it.
    if (!save.StrayFiles().empty()) ++midWrite;
    save.AgeStrayFiles();
    RemoveLeftoverTemporaries();
    ASSERT_TRUE(save.StrayFiles().empty()) << "round " << round << ": a leftover stays";
  }
  EXPECT_GT(changed, 0) << "no write ever finished: the kills tested nothing";
  EXPECT_GT(midWrite, 0) << "no kill landed inside a write: the test proved nothing about one";
}

TEST(GameData, TwoCopiesWritingAtOnceLoseNoValue) {
  SaveFolder save;
  save.Save(kPairs);
  // Each copy writes its own key many times and, before every write, checks
  // that the other copy's writes have not put back an older value of it.
  constexpr int kWrites = 150;
  auto writer = [](const char* key) {
    return [key] {
      for (int value = 1; value <= kWrites; ++value) {
        int stored = -1;
        ReadValue(key, stored);
        if (value > 1 && stored != value - 1) return 1;
        WriteValue(key, value);
      }
      return 0;
    };
  };
  std::fflush(stdout);
  pid_t music = fork();
  if (music == 0) _exit(writer("Music")());
  pid_t effects = fork();
  if (effects == 0) _exit(writer("FX")());
  int musicStatus = 0;
  int effectsStatus = 0;
  waitpid(music, &musicStatus, 0);
  waitpid(effects, &effectsStatus, 0);
  EXPECT_TRUE(WIFEXITED(musicStatus) && WEXITSTATUS(musicStatus) == 0)
      << "a write of FX put back an older Music";
  EXPECT_TRUE(WIFEXITED(effectsStatus) && WEXITSTATUS(effectsStatus) == 0)
      << "a write of Music put back an older FX";
  EXPECT_EQ(Read("Music"), kWrites);
  EXPECT_EQ(Read("FX"), kWrites);
  EXPECT_EQ(Read("Level Reached"), 3);
  EXPECT_TRUE(save.StrayFiles().empty());
}

TEST(GameData, IntToTextWritesLikePrintf) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-5), "-5");
  EXPECT_EQ(IntToText(42), "42");
  EXPECT_EQ(IntToText(INT_MIN), "-2147483648");
  EXPECT_EQ(IntToText(INT_MAX), "2147483647");
}

TEST(GameData, WrittenValuesReadBackAcrossTheRange) {
  SaveFolder save;
  save.Save(kPairs);
  for (int value : {0, 1, -1, 100, INT_MAX, INT_MIN, 9999}) {
    WriteValue("FX", value);
    EXPECT_EQ(Read("FX"), value);
  }
}

}  // namespace
