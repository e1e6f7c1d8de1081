/*
 * Reads and writes the text form of routes, and maps key names to route keys and SDL keycodes.
 * ParseRoute walks the text one line at a time. Blank and # lines are skipped, goal and header
 * lines go to ParseGoal and ParseHeader, and every other line must be an event, allowed only once
 * level, seed and steps are all read. Header and goal lines must come before the first event. The
 * parse fills a local Route and copies it out only on success, so a failed parse leaves the
 * caller's route untouched.
 */
#include "Route.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "base/Rules.h"

namespace {

struct KeyEntry {
  RouteKey key;
  const char* name;
  SDL_Keycode code;
};

const char* const kDoorGoal = "door";
const char* const kEveryCoinGoal = "every-coin";

// This one table serves KeyFromName, RouteKeyName and RouteKeyCode; a key left out of it is
// refused when parsed, is named "?" and maps to SDLK_UNKNOWN.
constexpr KeyEntry kKeys[] = {
    {RouteKey::Left, "left", SDLK_LEFT}, {RouteKey::Right, "right", SDLK_RIGHT},
    {RouteKey::Down, "down", SDLK_DOWN}, {RouteKey::Jump, "z", SDLK_z},
    {RouteKey::Shoot, "x", SDLK_x},
};

bool KeyFromName(const std::string& name, RouteKey& key) {
  for (const KeyEntry& entry : kKeys) {
    if (name == entry.name) {
      key = entry.key;
      return true;
    }
  }
  return false;
}

// Reads one whole-number header value; the line must hold nothing else.
bool ReadHeaderValue(std::istringstream& words, long long low, long long high, long long& value) {
  std::string rest;
  // The trailing read must fail, so "3 4" and "3x" (the x is left after the number) are both
  // refused; bounds are checked before any narrowing cast.
  return static_cast<bool>(words >> value) && value >= low && value <= high && !(words >> rest);
}

bool ParseEvent(std::istringstream& words, const Route& route, RouteEvent& event) {
  long long step = 0;
  std::string action;
  std::string keyName;
  std::string rest;
  // Exactly three words. The step is read as long long, so a large value fails the range check
  // below instead of wrapping into an int.
  if (!(words >> step >> action >> keyName) || (words >> rest)) return false;
  // The step must fall inside the replay: with steps 2150, the last step an event may use is 2149.
  if (step < 0 || step >= route.steps) return false;
  if (action != "press" && action != "release") return false;
  if (!KeyFromName(keyName, event.key)) return false;
  event.step = static_cast<int>(step);
  event.press = action == "press";
  return true;
}

// Names the faulty line in error; always false, so a parser can return it.
bool Fail(std::string& error, int number, const std::string& what) {
  error = "line " + std::to_string(number) + ": " + what;
  return false;
}
}  // namespace

namespace {
// The three header lines: which have been read, and their values.
struct Header {
  bool level = false;
  bool seed = false;
  bool steps = false;
  bool Complete() const { return level && seed && steps; }
};

bool IsHeaderWord(const std::string& word) {
  return word == "level" || word == "seed" || word == "steps";
}

// Reads the value of header line word into parsed; false with error on a fault.
bool ParseHeader(const std::string& word, std::istringstream& words, int number, Header& header,
                 Route& parsed, std::string& error) {
  if (!parsed.events.empty()) return Fail(error, number, word + " after the events");
  // seen refers to the flag of the header word in hand, so setting it below marks that header;
  // IsHeaderWord has already limited word to the three names.
  bool& seen = word == "level" ? header.level : word == "seed" ? header.seed : header.steps;
  if (seen) return Fail(error, number, word + " given twice");
  const long long low = word == "steps" ? 1 : 0;
  const long long high = word == "level"  ? rules::kLevelCount - 1
                         : word == "seed" ? std::numeric_limits<unsigned>::max()
                                          : std::numeric_limits<int>::max();
  long long value = 0;
  if (!ReadHeaderValue(words, low, high, value))
    return Fail(error, number, "bad " + word + " value");
  seen = true;
  if (word == "level") parsed.level = static_cast<int>(value);
  if (word == "seed") parsed.seed = static_cast<unsigned>(value);
  if (word == "steps") parsed.steps = static_cast<int>(value);
  return true;
}
}  // namespace

namespace {
// Reads the goal line's word into parsed; false with error on a fault.
bool ParseGoal(std::istringstream& words, int number, bool& seen, Route& parsed,
               std::string& error) {
  if (!parsed.events.empty()) return Fail(error, number, "goal after the events");
  if (seen) return Fail(error, number, "goal given twice");
  std::string goal;
  std::string rest;
  if (!(words >> goal) || (words >> rest) || (goal != kDoorGoal && goal != kEveryCoinGoal))
    return Fail(error, number,
                std::string("expected 'goal ") + kDoorGoal + "' or 'goal " + kEveryCoinGoal + "'");
  seen = true;
  parsed.goal = goal == kEveryCoinGoal ? RouteGoal::EveryCoin : RouteGoal::Door;
  return true;
}
}  // namespace

bool ParseRoute(const std::string& text, Route& route, std::string& error) {
  Route parsed;
  Header header;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool goalSeen = false;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string first;
    // A line whose first word begins with # is a comment, whether or not it is indented.
    if (!(words >> first) || first[0] == '#') continue;  // blank or comment
    if (first == "goal") {
      if (!ParseGoal(words, number, goalSeen, parsed, error)) return false;
      continue;
    }
    if (IsHeaderWord(first)) {
      if (!ParseHeader(first, words, number, header, parsed, error)) return false;
      continue;
    }
    // Events need all three header lines first, because ParseEvent checks each step against
    // parsed.steps.
    if (!header.Complete())
      return Fail(error, number, "an event before the level, seed and steps lines");
    RouteEvent event;
    // The event is read again from the whole line, because words has already used up its first
    // word.
    std::istringstream eventWords(line);
    if (!ParseEvent(eventWords, parsed, event))
      return Fail(error, number,
                  "expected '<step> press|release left|right|down|z|x' with a step below the "
                  "step count");
    // Equal steps are allowed, so several keys can change before one step; only a step lower than
    // the one before is refused.
    if (!parsed.events.empty() && event.step < parsed.events.back().step)
      return Fail(error, number, "events out of step order");
    parsed.events.push_back(event);
  }
  // Text with no header lines, even empty text, fails here rather than giving a default route.
  if (!header.Complete()) {
    error = "the level, seed or steps line is missing";
    return false;
  }
  route = parsed;
  return true;
}

bool ReadRoute(const std::string& path, Route& route, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (!ParseRoute(text.str(), route, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

std::string FormatRoute(const Route& route, const std::string& comment) {
  std::ostringstream text;
  text << "# " << comment << "\n";
  text << "level " << route.level << "\n";
  text << "seed " << route.seed << "\n";
  text << "steps " << route.steps << "\n";
  // goal door is the default, so it is not written, and the text parses back to the same goal.
  if (route.goal == RouteGoal::EveryCoin) text << "goal " << kEveryCoinGoal << "\n";
  for (const RouteEvent& event : route.events) {
    text << event.step << (event.press ? " press " : " release ") << RouteKeyName(event.key)
         << "\n";
  }
  return text.str();
}

bool WriteRoute(const std::string& path, const Route& route, const std::string& comment) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << FormatRoute(route, comment);
  // A file that failed to open leaves the stream failed, so this returns false for an open fault
  // as well as a write fault.
  return static_cast<bool>(file.flush());
}

std::vector<std::string> LevelRouteFiles(const std::string& folder, int level) {
  namespace fs = std::filesystem;
  const std::string stem = "Level" + std::to_string(level);
  std::vector<std::string> files;
  std::error_code error;
  // The error_code overload keeps a missing folder from throwing: the iterator comes back empty
  // and so does the list.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".route") continue;
    // For level 1 this takes Level1.route and Level1-a.route but not Level10.route, which starts
    // with Level1 but not with Level1-.
    if (name == stem + ".route" || name.rfind(stem + "-", 0) == 0) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

const char* RouteKeyName(RouteKey key) {
  for (const KeyEntry& entry : kKeys) {
    if (entry.key == key) return entry.name;
  }
  return "?";
}

SDL_Keycode RouteKeyCode(RouteKey key) {
  for (const KeyEntry& entry : kKeys) {
    if (entry.key == key) return entry.code;
  }
  return SDLK_UNKNOWN;
}
