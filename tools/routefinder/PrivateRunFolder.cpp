/*
 * Builds a throwaway run folder under /tmp: the data tree is copied, the assets are linked, and
 * the working directory moves into the copy for the object's life. The destructor first returns to
 * the previous directory and only then deletes the copy.
 */
#include "PrivateRunFolder.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

void LinkAssets(const fs::path& from, const fs::path& to, bool withFont) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    if (!withFont && entry.path().extension() == ".ttf") continue;
    fs::create_symlink(fs::absolute(entry.path()), to / entry.path().filename());
  }
}

PrivateRunFolder::PrivateRunFolder(bool withFont)
    : PrivateRunFolder(fs::current_path(), withFont) {}

PrivateRunFolder::PrivateRunFolder(const fs::path& from, bool withFont)
    : previous(fs::current_path()) {
  const fs::path source = fs::absolute(from);
  // mkdtemp rewrites the trailing X's in place, so the array must be writable; afterwards it holds
  // the new folder's name.
  char pattern[] = "/tmp/ilsmark-routes-XXXXXX";
  if (!mkdtemp(pattern))
    throw fs::filesystem_error("cannot make a folder", pattern,
                               std::error_code(errno, std::generic_category()));
  path = pattern;
  try {
    fs::create_directories(path / "Resources");
    fs::copy(source / "Resources/Data", path / "Resources/Data", fs::copy_options::recursive);
    LinkAssets(source / "Resources/Assets", path / "Resources/Assets", withFont);
    // Changing directory comes last, so a throw in any earlier step leaves the working directory
    // where it was.
    fs::current_path(path);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
    throw;
  }
}

PrivateRunFolder::~PrivateRunFolder() {
  fs::current_path(previous);
  std::error_code ignored;
  fs::remove_all(path, ignored);
}
