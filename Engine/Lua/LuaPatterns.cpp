/*
 * Implements find, match, gmatch and gsub with a backtracking matcher. FindOrMatch, GmatchStep and
 * Gsub each build a Matcher, call Restart before each attempt and then Match, and on success read
 * the captures that attempt left behind. Match walks the pattern in a loop and is entered again,
 * through its helpers, where a failure has to be undone or another choice tried. The matcher
 * borrows pointers into Lua strings, which the stack or the upvalues keep alive. Work is added up
 * in a step counter that consults the time budget.
 */
#include "Engine/Lua/LuaPatterns.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <lua.hpp>

#include "Engine/Lua/LuaState.h"

namespace {

constexpr int kMaxCaptures = 32;    // captures one pattern may hold
// Bounds the recursion on the C stack. Plain single characters are matched inside one call's loop
// and do not use it up.
constexpr int kMaxDepth = 200;      // nested matcher calls before "too complex"
// Both markers are negative so that they cannot be taken for a real length; 0 is a valid one, an
// empty capture.
constexpr ptrdiff_t kOpen = -1;     // capture length: not closed yet
constexpr ptrdiff_t kPosition = -2; // capture length: a position capture
constexpr unsigned kStepsPerLook = 1024;
// A pattern with none of these characters matches only its own text, so string.find can take the
// plain search.
constexpr char kSpecials[] = "^$*+?.([%-";

// The <cctype> functions need a value in the range of unsigned char, while a plain char above 0x7F
// may be negative.
unsigned char U(char c) { return static_cast<unsigned char>(c); }

// One match attempt of a pattern over a subject, with its captures.
class Matcher {
 public:
  // The pattern given here must be the one later passed to Match, since its end is computed once.
  // FindOrMatch and Gsub cut off a leading '^' first.
  Matcher(lua_State* L, const char* subject, size_t subjectLength, const char* pattern, size_t patternLength)
      : mL(L),
        mSubject(subject),
        mSubjectEnd(subject + subjectLength),
        mPatternEnd(pattern + patternLength) {}

  // Forgets the captures of an earlier attempt.
  void Restart() {
    // mSteps is left as it is: many short attempts along a long subject must still add up to a
    // budget check.
    mLevel = 0;
    mDepth = kMaxDepth;
  }

  // Where a match of the pattern from `p` on, starting at `s`, ends; null
  // when there is none.
  const char* Match(const char* s, const char* p);

  // Counts work; every so many steps the time budget is looked at.
  void Steps(size_t n) {
    mSteps += n;
    if (mSteps >= kStepsPerLook) {
      mSteps = 0;
      LuaState::From(mL)->CheckBudget(mL);
    }
  }

  const char* SubjectEnd() const { return mSubjectEnd; }
  int Level() const { return mLevel; }

  // Pushes capture `i` (the whole match s..e when there are none and i is
  // 0).
  void PushCapture(int i, const char* s, const char* e) {
    if (i >= mLevel) {
      // Index 0 is allowed without captures, so "%1" in a replacement then gives the whole match,
      // while "%2" raises this error.
      if (i != 0) luaL_error(mL, "invalid capture index %%%d", i + 1);
      lua_pushlstring(mL, s, static_cast<size_t>(e - s));
      return;
    }
    const ptrdiff_t length = mCaptures[i].length;
    if (length == kOpen) luaL_error(mL, "unfinished capture");
    if (length == kPosition) {
      // Lua positions start at 1, so a "()" before the first character gives 1.
      lua_pushinteger(mL, static_cast<lua_Integer>(mCaptures[i].start - mSubject) + 1);
    } else {
      lua_pushlstring(mL, mCaptures[i].start, static_cast<size_t>(length));
    }
  }

  // Pushes every capture (or the whole match when the pattern has none and
  // `s` is given); returns how many.
  int PushCaptures(const char* s, const char* e) {
    // FindOrMatch passes null for find, which has already pushed the two positions and adds only
    // explicit captures.
    const int count = (mLevel == 0 && s) ? 1 : mLevel;
    luaL_checkstack(mL, count, "too many captures");
    for (int i = 0; i < count; ++i) PushCapture(i, s, e);
    return count;
  }

 private:
  struct Capture {
    const char* start;
    ptrdiff_t length;
  };

  // The end of the single-character class that begins at p.
  const char* ClassEnd(const char* p) {
    // Returns the place just after the class: for "[a-z]+" that is the '+'. For a set, the result
    // minus one is the closing ']' that InSet needs.
    const char c = *p++;
    if (c == '%') {
      if (p == mPatternEnd) luaL_error(mL, "malformed pattern (ends with '%%')");
      return p + 1;
    }
    if (c == '[') {
      if (p < mPatternEnd && *p == '^') ++p;
      // The first character of a set is taken as it is, even a ']'.
      do {
        if (p == mPatternEnd) luaL_error(mL, "malformed pattern (missing ']')");
        // An escaped character is skipped together with its '%', so the first ']' in "[%]]" does
        // not close the set.
        if (*p++ == '%' && p < mPatternEnd) ++p;
      } while (p == mPatternEnd || *p != ']');
      return p + 1;
    }
    return p;
  }

  static bool InClass(unsigned char c, unsigned char cl) {
    bool in;
    switch (std::tolower(cl)) {
      case 'a': in = std::isalpha(c); break;
      case 'c': in = std::iscntrl(c); break;
      case 'd': in = std::isdigit(c); break;
      case 'g': in = std::isgraph(c); break;
      case 'l': in = std::islower(c); break;
      case 'p': in = std::ispunct(c); break;
      case 's': in = std::isspace(c); break;
      case 'u': in = std::isupper(c); break;
      case 'w': in = std::isalnum(c); break;
      case 'x': in = std::isxdigit(c); break;
      case 'z': in = c == '\0'; break;  // the zero byte (kept from Lua 5.1)
      default: return cl == c;  // an escaped character stands for itself
    }
    // An upper-case letter is the complement of its class: '%D' takes whatever '%d' does not.
    return std::isupper(cl) ? !in : in;
  }

  // c against the set from '[' at p to its closing ']' at `close`.
  static bool InSet(unsigned char c, const char* p, const char* close) {
    bool wanted = true;
    if (p[1] == '^') {
      wanted = false;
      ++p;
    }
    // A '-' makes a range only when a character follows it before the closing bracket. In "[a-c]"
    // 'b' lies between the ends; in "[a-]" both 'a' and '-' are compared as themselves.
    while (++p < close) {
      if (*p == '%') {
        ++p;
        if (InClass(c, U(*p))) return wanted;
      } else if (p[1] == '-' && p + 2 < close) {
        if (U(*p) <= c && c <= U(p[2])) return wanted;
        p += 2;
      } else if (U(*p) == c) {
        return wanted;
      }
    }
    return !wanted;
  }

  bool SingleMatch(const char* s, const char* p, const char* classEnd) {
    // At the subject's end no class matches, not even '.', which also stops the counting in
    // Greedy.
    if (s >= mSubjectEnd) return false;
    const unsigned char c = U(*s);
    switch (*p) {
      case '.': return true;
      case '%': return InClass(c, U(p[1]));
      case '[': return InSet(c, p, classEnd - 1);
      default: return U(*p) == c;
    }
  }

  // %bxy at p (pointing at x).
  const char* Balance(const char* s, const char* p) {
    if (p + 1 >= mPatternEnd) luaL_error(mL, "malformed pattern (missing arguments to '%%b')");
    if (s >= mSubjectEnd || *s != *p) return nullptr;
    const char open = p[0];
    const char close = p[1];
    int depth = 1;
    while (++s < mSubjectEnd) {
      Steps(1);
      // The closing character is tested first, so a pair of equal characters, as in "%b||", ends
      // at the next one instead of nesting. For "%b()" on "(a(b))" the depth goes 1, 2, 1, 0.
      if (*s == close) {
        if (--depth == 0) return s + 1;
      } else if (*s == open) {
        ++depth;
      }
    }
    return nullptr;
  }

  // As many repetitions as match, then fewer until the rest matches.
  const char* Greedy(const char* s, const char* p, const char* classEnd) {
    // With "a*ab" on "aab" the count reaches 2, the rest "ab" fails there, and count 1 leaves "ab"
    // to match. Count 0 is tried too; for '+' the caller has already taken the one required
    // character.
    ptrdiff_t count = 0;
    while (SingleMatch(s + count, p, classEnd)) {
      ++count;
      Steps(1);
    }
    for (; count >= 0; --count) {
      if (const char* end = Match(s + count, classEnd + 1)) return end;
    }
    return nullptr;
  }

  // As few repetitions as let the rest match.
  const char* Lazy(const char* s, const char* p, const char* classEnd) {
    for (;;) {
      // The rest is tried before a character is taken, so '-' can match nothing at all.
      if (const char* end = Match(s, classEnd + 1)) return end;
      if (!SingleMatch(s, p, classEnd)) return nullptr;
      ++s;
      Steps(1);
    }
  }

  const char* OpenCapture(const char* s, const char* p, ptrdiff_t kind) {
    if (mLevel >= kMaxCaptures) luaL_error(mL, "too many captures");
    mCaptures[mLevel].start = s;
    mCaptures[mLevel].length = kind;
    ++mLevel;
    const char* end = Match(s, p);
    // A failed attempt drops its capture, so the caller's next alternative starts with the
    // captures it had before. On success the capture stays for PushCaptures.
    if (!end) --mLevel;
    return end;
  }

  const char* CloseCapture(const char* s, const char* p) {
    // A ')' belongs to the latest capture still open, which is what makes nested captures close
    // from the inside out.
    int open = mLevel - 1;
    while (open >= 0 && mCaptures[open].length != kOpen) --open;
    if (open < 0) luaL_error(mL, "invalid pattern capture");
    mCaptures[open].length = s - mCaptures[open].start;
    const char* end = Match(s, p);
    // Opened again because backtracking may close it elsewhere: in "(a*)ab" on "aab" the capture
    // first ends after two characters, then after one.
    if (!end) mCaptures[open].length = kOpen;
    return end;
  }

  // %1 to %9: the text of a closed capture again.
  const char* BackReference(const char* s, char digit) {
    const int i = digit - '1';
    // A capture that is still open has no text yet, so "(a%1)" is an error, as is "%0" in a
    // pattern.
    if (i < 0 || i >= mLevel || mCaptures[i].length == kOpen) luaL_error(mL, "invalid capture index %%%d", i + 1);
    const ptrdiff_t length = mCaptures[i].length;
    if (length < 0 || mSubjectEnd - s < length) return nullptr;  // a position capture never repeats
    // Comparing memory is cheap, so it counts one step per 64 bytes.
    Steps(static_cast<size_t>(length) / 64);
    if (std::memcmp(mCaptures[i].start, s, static_cast<size_t>(length)) != 0) return nullptr;
    return s + length;
  }

  lua_State* mL;
  const char* mSubject;
  const char* mSubjectEnd;
  const char* mPatternEnd;
  int mLevel = 0;
  int mDepth = kMaxDepth;
  size_t mSteps = 0;
  Capture mCaptures[kMaxCaptures];
};

const char* Matcher::Match(const char* s, const char* p) {
  // The count is given back before returning, so the limit is on how deep calls nest, not on how
  // many are made.
  if (mDepth-- == 0) luaL_error(mL, "pattern too complex");
  Steps(1);
  const char* result = nullptr;
  // Each turn matches one item; the items that must try alternatives
  // recurse for the rest of the pattern.
  for (;;) {
    if (p == mPatternEnd) {
      result = s;
      break;
    }
    if (*p == '(') {
      result = (p + 1 < mPatternEnd && p[1] == ')') ? OpenCapture(s, p + 2, kPosition) : OpenCapture(s, p + 1, kOpen);
      break;
    }
    if (*p == ')') {
      result = CloseCapture(s, p + 1);
      break;
    }
    // Only a '$' that ends the pattern is an anchor; anywhere else it goes on to be matched as an
    // ordinary character.
    if (*p == '$' && p + 1 == mPatternEnd) {
      result = s == mSubjectEnd ? s : nullptr;
      break;
    }
    if (*p == '%' && p + 1 < mPatternEnd) {
      const char next = p[1];
      if (next == 'b') {
        s = Balance(s, p + 2);
        if (!s) {
          result = nullptr;
          break;
        }
        // Skips all four characters of "%bxy".
        p += 4;
        continue;
      }
      if (next == 'f') {
        p += 2;
        if (p == mPatternEnd || *p != '[') luaL_error(mL, "missing '[' after '%%f' in pattern");
        const char* setEnd = ClassEnd(p);
        // The subject is treated as if a zero byte stood on either side. For "%f[%w]" at the start
        // of "hi", the zero byte is outside the set and 'h' is inside, so the frontier matches. It
        // takes no character: s stays where it is.
        const unsigned char before = s == mSubject ? '\0' : U(s[-1]);
        const unsigned char here = s < mSubjectEnd ? U(*s) : '\0';
        if (!InSet(before, p, setEnd - 1) && InSet(here, p, setEnd - 1)) {
          p = setEnd;
          continue;
        }
        result = nullptr;
        break;
      }
      if (next >= '0' && next <= '9') {
        s = BackReference(s, next);
        if (!s) {
          result = nullptr;
          break;
        }
        p += 2;
        continue;
      }
    }
    // A single-character class, perhaps with a repetition after it.
    const char* classEnd = ClassEnd(p);
    const bool here = SingleMatch(s, p, classEnd);
    const char repeat = classEnd < mPatternEnd ? *classEnd : '\0';
    if (repeat == '?') {
      // Taking the character is tried first; if the rest then fails, the loop goes on as though
      // the item were absent.
      if (here) {
        if (const char* end = Match(s + 1, classEnd + 1)) {
          result = end;
          break;
        }
      }
      p = classEnd + 1;
      continue;
    }
    if (repeat == '+') {
      result = here ? Greedy(s + 1, p, classEnd) : nullptr;
      break;
    }
    if (repeat == '*') {
      result = Greedy(s, p, classEnd);
      break;
    }
    if (repeat == '-') {
      result = Lazy(s, p, classEnd);
      break;
    }
    if (!here) {
      result = nullptr;
      break;
    }
    ++s;
    p = classEnd;
  }
  ++mDepth;
  return result;
}

// A position argument: negative counts from the end (-1 is the last
// character); before the start gives 0.
lua_Integer Position(lua_Integer position, size_t length) {
  if (position >= 0) return position;
  // The size is negated as an unsigned number, because the smallest lua_Integer has no positive
  // counterpart. With length 5, -3 becomes 3 and -9 becomes 0.
  if (static_cast<size_t>(0) - static_cast<size_t>(position) > length) return 0;
  return static_cast<lua_Integer>(length) + position + 1;
}

bool HasSpecials(const char* p, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    // strchr also finds the string's terminator, so a zero byte in the pattern has to be ruled out
    // first.
    if (p[i] != '\0' && std::strchr(kSpecials, p[i])) return true;
  }
  return false;
}

// Where `needle` first occurs in haystack[from, end), counting its work.
const char* FindPlain(Matcher& matcher, const char* from, const char* end, const char* needle, size_t length) {
  if (length == 0) return from;
  const size_t perTry = length / 64 + 1;
  while (static_cast<size_t>(end - from) >= length) {
    // Only places with room for the whole needle are searched: for "bc" in "abc", the first two
    // bytes. The loop condition keeps the subtraction from wrapping.
    const void* first = std::memchr(from, needle[0], static_cast<size_t>(end - from) - length + 1);
    if (!first) return nullptr;
    const char* at = static_cast<const char*>(first);
    matcher.Steps(perTry);
    if (std::memcmp(at + 1, needle + 1, length - 1) == 0) return at;
    from = at + 1;
  }
  return nullptr;
}

int FindOrMatch(lua_State* L, bool find) {
  size_t subjectLength = 0;
  size_t patternLength = 0;
  const char* subject = luaL_checklstring(L, 1, &subjectLength);
  const char* pattern = luaL_checklstring(L, 2, &patternLength);
  lua_Integer init = Position(luaL_optinteger(L, 3, 1), subjectLength);
  if (init < 1) init = 1;
  // One past the last character is still a valid start, where an empty match is possible: for a
  // subject of 5 characters, 6 is searched and 7 gives nil.
  if (init > static_cast<lua_Integer>(subjectLength) + 1) {
    lua_pushnil(L);
    return 1;
  }
  const char* start = subject + init - 1;
  if (find && (lua_toboolean(L, 4) || !HasSpecials(pattern, patternLength))) {
    Matcher counter(L, subject, subjectLength, pattern, patternLength);
    if (const char* at = FindPlain(counter, start, subject + subjectLength, pattern, patternLength)) {
      lua_pushinteger(L, static_cast<lua_Integer>(at - subject) + 1);
      // The end is inclusive and counts from 1: "ll" in "hello" is found at offset 2 and gives 3
      // and 4.
      lua_pushinteger(L, static_cast<lua_Integer>(at - subject + patternLength));
      return 2;
    }
    lua_pushnil(L);
    return 1;
  }
  const bool anchored = patternLength > 0 && pattern[0] == '^';
  if (anchored) {
    ++pattern;
    --patternLength;
  }
  Matcher matcher(L, subject, subjectLength, pattern, patternLength);
  // The subject's end is tried as a start too, so that patterns such as "$" can match there. An
  // anchored pattern gets a single attempt, at init.
  do {
    matcher.Restart();
    if (const char* end = matcher.Match(start, pattern)) {
      if (find) {
        lua_pushinteger(L, static_cast<lua_Integer>(start - subject) + 1);
        lua_pushinteger(L, static_cast<lua_Integer>(end - subject));
        return matcher.PushCaptures(nullptr, nullptr) + 2;
      }
      return matcher.PushCaptures(start, end);
    }
  } while (start++ < matcher.SubjectEnd() && !anchored);
  lua_pushnil(L);
  return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int MatchFunction(lua_State* L) { return FindOrMatch(L, false); }

// The iterator of gmatch: upvalues subject, pattern and the position state.
struct GmatchPosition {
  size_t next = 0;        // where the next search starts
  ptrdiff_t last = -1;    // end of the last match (an empty match there is skipped)
};

int GmatchStep(lua_State* L) {
  size_t subjectLength = 0;
  size_t patternLength = 0;
  const char* subject = lua_tolstring(L, lua_upvalueindex(1), &subjectLength);
  const char* pattern = lua_tolstring(L, lua_upvalueindex(2), &patternLength);
  auto* position = static_cast<GmatchPosition*>(lua_touserdata(L, lua_upvalueindex(3)));
  Matcher matcher(L, subject, subjectLength, pattern, patternLength);
  for (size_t at = position->next; at <= subjectLength; ++at) {
    const char* from = subject + at;
    matcher.Restart();
    const char* end = matcher.Match(from, pattern);
    // "a*" on "ba" first gives an empty match at 0. The next call skips that one, finds "a" ending
    // at 2, and the empty match at 2 is skipped in turn.
    if (end && end - subject != position->last) {
      position->next = static_cast<size_t>(end - subject);
      position->last = end - subject;
      return matcher.PushCaptures(from, end);
    }
  }
  // Places the next search past the end, so further calls return nothing at once.
  position->next = subjectLength + 1;
  return 0;
}

int Gmatch(lua_State* L) {
  // These checks also turn a number into a string in its stack slot, so the upvalues GmatchStep
  // reads are strings.
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  // The state lives in a userdata that the closure keeps alive as its third upvalue; it is plain
  // data and needs no finaliser.
  new (lua_newuserdata(L, sizeof(GmatchPosition))) GmatchPosition();
  lua_pushcclosure(L, &GmatchStep, 3);
  return 1;
}

// A replacement string: %0 to %9 are captures, %% a percent sign.
void AddReplacementText(lua_State* L, luaL_Buffer& buffer, Matcher& matcher, const char* s, const char* e) {
  size_t length = 0;
  const char* text = lua_tolstring(L, 3, &length);
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '%') {
      luaL_addchar(&buffer, text[i]);
      continue;
    }
    ++i;
    const char c = i < length ? text[i] : '\0';
    if (c == '%') {
      luaL_addchar(&buffer, '%');
    } else if (c == '0') {
      matcher.Steps(static_cast<size_t>(e - s) / 64);
      luaL_addlstring(&buffer, s, static_cast<size_t>(e - s));
    } else if (c >= '1' && c <= '9') {
      matcher.PushCapture(c - '1', s, e);
      // A position capture is a number, so it is converted and the original removed, leaving one
      // string on top for luaL_addvalue.
      luaL_tolstring(L, -1, nullptr);
      lua_remove(L, -2);
      luaL_addvalue(&buffer);
    } else {
      luaL_error(L, "invalid use of '%c' in replacement string", '%');
    }
  }
}

void AddReplacement(lua_State* L, luaL_Buffer& buffer, Matcher& matcher, const char* s, const char* e, int kind) {
  if (kind == LUA_TFUNCTION) {
    lua_pushvalue(L, 3);
    const int count = matcher.PushCaptures(s, e);
    lua_call(L, count, 1);
  } else if (kind == LUA_TTABLE) {
    matcher.PushCapture(0, s, e);
    // The key is the first capture, or the whole match when there are none. The lookup honours an
    // "__index" metamethod.
    lua_gettable(L, 3);
  } else {
    AddReplacementText(L, buffer, matcher, s, e);
    return;
  }
  if (!lua_toboolean(L, -1)) {  // nil or false: the match stays as it was
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(&buffer);
}

int Gsub(lua_State* L) {
  size_t subjectLength = 0;
  size_t patternLength = 0;
  const char* subject = luaL_checklstring(L, 1, &subjectLength);
  const char* pattern = luaL_checklstring(L, 2, &patternLength);
  const int kind = lua_type(L, 3);
  // No subject has more matches than its length plus one: an empty pattern matches "abc" 4 times.
  // A zero or negative limit replaces nothing.
  const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(subjectLength) + 1);
  luaL_argcheck(L, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE, 3,
                "string/function/table expected");
  const bool anchored = patternLength > 0 && pattern[0] == '^';
  if (anchored) {
    ++pattern;
    --patternLength;
  }
  Matcher matcher(L, subject, subjectLength, pattern, patternLength);
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  const char* s = subject;
  // Null equals no real end, so an empty match at the very start counts.
  const char* lastEnd = nullptr;
  lua_Integer count = 0;
  while (count < most) {
    matcher.Restart();
    const char* end = matcher.Match(s, pattern);
    // An empty match right where the last one ended is passed over and one character copied
    // instead. With "b*" replaced by "-", "abc" becomes "-a-c-" with a count of 3.
    if (end && end != lastEnd) {
      ++count;
      AddReplacement(L, buffer, matcher, s, end, kind);
      s = lastEnd = end;
    } else if (s < matcher.SubjectEnd()) {
      luaL_addchar(&buffer, *s++);
    } else {
      break;
    }
    if (anchored) break;
  }
  // Whatever follows the last place tried, after a limit or an anchored attempt, is copied
  // unchanged.
  luaL_addlstring(&buffer, s, static_cast<size_t>(matcher.SubjectEnd() - s));
  luaL_pushresult(&buffer);
  lua_pushinteger(L, count);
  return 2;
}

}  // namespace

void InstallPatternFunctions(lua_State* L) {
  static const luaL_Reg kFunctions[] = {
      {"find", &Find}, {"match", &MatchFunction}, {"gmatch", &Gmatch}, {"gsub", &Gsub}};
  for (const luaL_Reg& f : kFunctions) {
    // The function is pushed above the string table, hence index -2; setting the field pops it
    // again, so the table is back on top for the next one.
    lua_pushcfunction(L, f.func);
    lua_setfield(L, -2, f.name);
  }
}
