/*
 * Lists folders, reads files and decides whether a path stays below a given root. ResolveAssetPath
 * first judges the text of a path, then ResolvesInside judges where it leads on disk, since a link
 * inside the root can point out of it. Filesystem errors are taken as error codes and become
 * false, empty or shortened results.
 */
#include "Platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// Letters fold to lower case, so '_' sorts before them. Unsigned bytes put non-ASCII names after
// ASCII ones. A name that is a prefix of another comes first ("map" before "map2"), and the final
// byte comparison orders names that differ only in case.
bool ListingOrderLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<std::string> ListDirectory(const std::string& folder, bool regularFilesOnly) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code typeError;
    // An entry whose type cannot be read counts as not regular and is skipped.
    if (regularFilesOnly && !it->is_regular_file(typeError)) continue;
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end(), ListingOrderLess);
  return names;
}

bool IsRegularFile(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  if (!IsRegularFile(path)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, file);
    out.append(chunk, n);
    // A short read means end of file or an error, and ferror tells which. A file of exactly 65536
    // bytes needs a second read, which returns 0.
    if (n < sizeof chunk) {
      ok = std::ferror(file) == 0;
      break;
    }
  }
  std::fclose(file);
  if (!ok) out.clear();
  return ok;
}

bool NormalizeRelativePath(std::string_view given, std::string& out) {
  // given must not be a view of out, which is cleared before given is read.
  out.clear();
  if (given.empty()) return false;
  std::string relative(given);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  if (relative.front() == '/') return false;
  size_t start = 0;
  for (;;) {
    const size_t end = relative.find('/', start);
    // For the last segment end is npos, and substr clips the oversized length to what remains.
    const std::string_view segment = std::string_view(relative).substr(start, end - start);
    if (segment == "..") return false;
    if (!segment.empty() && segment != ".") {
      if (!out.empty()) out += '/';
      out += segment;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Input such as "." or "./" leaves no segment and is refused.
  if (out.empty()) return false;
  // Keep a trailing separator: a folder name stays a folder name.
  if (relative.back() == '/') out += '/';
  return true;
}

namespace {

// The canonical form of `path`, links followed; for a path that does not
// exist, the canonical form of its deepest existing parent with the rest
// appended. Empty when nothing of it can be resolved.
fs::path CanonicalOrParent(const fs::path& path) {
  std::error_code ec;
  fs::path existing = path;
  fs::path rest;
  // Each failed round moves the last component from existing to rest. With only "Assets" present,
  // "Assets/new/a.lua" ends as the canonical "Assets" joined with "new/a.lua".
  for (;;) {
    fs::path canonical = fs::canonical(existing, ec);
    if (!ec) return rest.empty() ? canonical : canonical / rest;
    // A link whose target is missing would lead wherever it points once
    // the file is created: it resolves to nothing.
    if (fs::is_symlink(fs::symlink_status(existing, ec))) return {};
    // No parent is left to try, so a bare name such as "new.txt" is placed in the working folder.
    if (!existing.has_parent_path() || existing.parent_path() == existing) {
      canonical = fs::canonical(fs::current_path(ec), ec);
      if (ec) return {};
      return canonical / existing / rest;
    }
    rest = rest.empty() ? existing.filename() : existing.filename() / rest;
    existing = existing.parent_path();
  }
}

// Comparing whole components keeps "/w/AssetsOld" out of "/w/Assets", which a string prefix test
// would let in. The folder counts as within itself.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // trailing separator of a folder
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

bool ResolvesInside(const std::string& path, const std::string& root) {
  std::error_code ec;
  const fs::path rootCanonical = fs::canonical(root, ec);
  if (ec) return false;
  const fs::path resolved = CanonicalOrParent(path);
  if (resolved.empty()) return false;
  // The appended, non-existing part can still hold "..", so it is folded before the comparison.
  return IsWithin(resolved.lexically_normal(), rootCanonical);
}

bool ResolveAssetPath(std::string_view given, const std::string& root, std::string& out) {
  // When a later check fails, out still holds the normalised path; callers must go by the return
  // value.
  if (!NormalizeRelativePath(given, out)) return false;
  std::string rootNormal;
  if (!NormalizeRelativePath(root, rootNormal)) return false;
  // Without the separator, root "Assets" would also match "AssetsOld/a.lua".
  if (rootNormal.back() != '/') rootNormal += '/';
  if (out.compare(0, rootNormal.size(), rootNormal) != 0) return false;
  if (!ResolvesInside(out, rootNormal)) return false;
  return true;
}
