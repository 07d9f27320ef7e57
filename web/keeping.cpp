// What the web page keeps of the games played.

#include "web/keeping.h"

#include <emscripten.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "records/recording.h"
#include "records/scores.h"
#include "web/webhost.h"

#ifndef BLOBMAZE_VERSION
#error the build names the version
#endif

// The browser's storage, through the page (web/page.js).  The text kept
// under a key of "local" or "session" storage, or the recording the page
// holds out for a look ("held"): NULL with length -1 when there is none,
// -2 when the storage cannot be read.  A recording is kept as the bytes of
// its file, one character each; everything else as Unicode text.
EM_JS(char *, pagegetitem, (const char *store, const char *key, int *length), {
  var kind = UTF8ToString(store);
  var text = Module.storedText(kind, UTF8ToString(key));
  if (typeof text != "string") {
    HEAP32[length >> 2] = typeof text == "undefined" ? -2 : -1;
    return 0;
  }
  var bytes = kind == "local" ? new TextEncoder().encode(text)
                              : Uint8Array.from(
                                    text, function(c) { return c.charCodeAt(0) & 255; });
  var p = _malloc(bytes.length + 1);
  HEAPU8.set(bytes, p);
  HEAPU8[p + bytes.length] = 0;
  HEAP32[length >> 2] = bytes.length;
  return p;
});
// Keeps text under the key; false when the storage refuses it.
EM_JS(int, pagesetitem, (const char *store, const char *key, const char *text), {
  return Module.storeText(UTF8ToString(store), UTF8ToString(key), UTF8ToString(text)) ? 1
                                                                                      : 0;
});
EM_JS(void, pageremoveitem, (const char *store, const char *key),
      { Module.storeText(UTF8ToString(store), UTF8ToString(key), null); });
// One line for the player, on the page and in its console.
EM_JS(void, pagewarn, (const char *text), { Module.warn(UTF8ToString(text)); });
// A line of the recording of the game in play.
EM_JS(void, pagerecordline, (const char *text),
      { Module.recordLine(UTF8ToString(text)); });
// A game has finished: its recording is the lines so far, then these.
EM_JS(void, pagefinished, (const char *tail),
      { Module.finishedGame(UTF8ToString(tail)); });
// One of the game's own options, for its main (the page's arguments array
// is the one the game is started with).
EM_JS(void, pageargument, (const char *option),
      { Module.arguments.push(UTF8ToString(option)); });
// Why the recording the page holds out cannot be played.
EM_JS(void, pagerefused, (const char *why), { Module.refused(UTF8ToString(why)); });
// A recording is being played, and has been.
EM_JS(void, pagewatching, (const char *name), { Module.watching(UTF8ToString(name)); });
EM_JS(void, pagewatched, (const char *text), { Module.watched(UTF8ToString(text)); });

// The key the page keeps a text under, by its name in the page's table of
// keys (web/page.js), written into key (size bytes at most).
EM_JS(void, pagekey, (const char *name, char *key, int size),
      { stringToUTF8(Module.storageKey(UTF8ToString(name)), key, size); });

namespace {

std::string storagekey(const char *name) {
  char key[64];
  pagekey(name, key, sizeof key);
  return key;
}

const std::string scores_key = storagekey("scores");
const std::string damaged_key = storagekey("scoresDamaged");
const std::string replay_key = storagekey("replay");
const std::string replay_name_key = storagekey("replayName");
const std::string settings_key = storagekey("settings");
const std::string settings_damaged_key = storagekey("settingsDamaged");

// The text under a key: 1 with it, 0 when there is none, -1 when the
// storage cannot be read.
int readitem(const char *store, const char *key, std::string *text) {
  int length = 0;
  char *got = pagegetitem(store, key, &length);
  if (got == NULL) return length == -1 ? 0 : -1;
  text->assign(got, (size_t)length);
  free(got);
  return 1;
}

// Where a damaged text goes: base (blobmaze.scores.damaged, say), then
// base.1, .2, ...: the first key not taken, so that none is set aside over
// an earlier one.  "" when all are taken.
std::string asidekey(const std::string &base) {
  for (int n = 0; n < 100; n++) {
    std::string key = base + (n == 0 ? std::string() : "." + std::to_string(n));
    std::string held;
    if (readitem("local", key.c_str(), &held) == 0) return key;
  }
  return "";
}

// The best scores in the browser's local storage, shared by every tab of
// the page: each entry is made to the table as it is stored just then, so
// that a game in another tab keeps its score.
class ScoresInBrowser : public records::ScoreStore {
 public:
  records::Table read() override {
    std::string text;
    int got = readitem("local", scores_key.c_str(), &text);
    if (got < 0)
      warnonce("The browser keeps no storage for this page: no best scores are kept");
    if (got <= 0) return records::Table();
    records::Table table;
    std::string why;
    if (records::Table::parse(text, &table, &why)) return table;
    // Set aside under a key no earlier table has: never over one.
    std::string key = asidekey(damaged_key);
    bool aside = !key.empty() && pagesetitem("local", key.c_str(), text.c_str());
    if (aside) pageremoveitem("local", scores_key.c_str());
    pagewarn(("The best scores kept in this browser could not be read (" + why +
              (aside ? "): set aside as " + key + ", and a new table begun"
                     : std::string("), and cannot be set aside")))
                 .c_str());
    return records::Table();
  }

  int enter(const records::Score &score) override {
    if (score.points <= 0) return -1;
    // Read again just before writing: another tab may have entered its own.
    records::Table table = read();
    int rank = table.enter(score);
    if (rank >= 0 && !pagesetitem("local", scores_key.c_str(), table.text().c_str())) {
      warnonce(
          "The browser did not keep the score: its storage for this page is full or off");
      return -2;
    }
    return rank;
  }

 private:
  void warnonce(const char *text) {
    if (warned_) return;
    warned_ = true;
    pagewarn(text);
  }
  bool warned_ = false;
};

web::Script &script() {
  static web::Script s;
  return s;
}

uint64_t draws_made;

// The recording the page handed over to this load of the page, if any.
bool handedover(records::Recording *recording, std::string *name) {
  std::string text;
  if (readitem("session", replay_key.c_str(), &text) <= 0) return false;
  if (readitem("session", replay_name_key.c_str(), name) <= 0) *name = "the recording";
  // Once only: the page loaded again plays the game.
  pageremoveitem("session", replay_key.c_str());
  pageremoveitem("session", replay_name_key.c_str());
  std::string why;
  if (records::parse(text, recording, &why)) return true;
  pagewarn((*name + " cannot be played: " + why).c_str());
  return false;
}

// The program ends: the recording's end, the score of a game quit, and for
// a recording watched, how it ended.
void ending() {
  records::Keeper &k = web::keeper();
  k.ends();
  if (k.mode() != records::Keeper::replay) return;
  const records::Recording &r = k.replaying();
  std::string said = "The recording has been played: " + std::to_string(k.frames()) +
                     " pictures, final score " + std::to_string(k.lastscore());
  if (k.stopped())
    said = "Stopped by the player after " + std::to_string(k.frames()) +
           " pictures, score " + std::to_string(k.lastscore());
  else if (r.ended && (r.frames != k.frames() || r.score != k.lastscore()))
    said += "; the recorded game ended otherwise, with " + std::to_string(r.frames) +
            " pictures and score " + std::to_string(r.score);
  pagewatched(said.c_str());
}

}  // namespace

namespace web {

records::Keeper &keeper() {
  static records::Keeper k;
  return k;
}

records::ScoreStore &scores() {
  static ScoresInBrowser store;
  return store;
}

void usescript(const Script &s) { script() = s; }

input::Kept keptsettings() {
  std::string text;
  input::Kept kept;
  if (readitem("local", settings_key.c_str(), &text) <= 0) return kept;
  std::string why;
  if (input::Kept::parse(text, &kept, &why)) return kept;
  std::string key = asidekey(settings_damaged_key);
  bool aside = !key.empty() && pagesetitem("local", key.c_str(), text.c_str());
  if (aside) pageremoveitem("local", settings_key.c_str());
  pagewarn(("The settings kept in this browser could not be read (" + why +
            (aside ? "): set aside as " + key + ", and the defaults used"
                   : std::string("), and cannot be set aside")))
               .c_str());
  return input::Kept();
}

void keepsettings(const input::Kept &kept) {
  pagesetitem("local", settings_key.c_str(), kept.text().c_str());
}

void keepsound(bool on) {
  input::Kept kept = keptsettings();
  if (kept.sound == (on ? 1 : 0)) return;
  kept.sound = on;
  pagesetitem("local", settings_key.c_str(), kept.text().c_str());
}

uint64_t drawsmade() { return draws_made; }

}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE void webbegin(void) {
  records::Keeper &k = web::keeper();
  records::Recording recording;
  std::string name;
  if (handedover(&recording, &name)) {
    k.startreplay(recording);
    for (const std::string &o : recording.options) pageargument(o.c_str());
    pagewatching(name.c_str());
  } else {
    // Every game played on the page is recorded, for the page to offer.
    k.startrecording(
        [](const std::string &line) {
          pagerecordline(line.c_str());
          return true;
        },
        BLOBMAZE_VERSION, {});
    k.onfinished([](const std::string &tail) { pagefinished(tail.c_str()); });
    k.givedraws(script().draws);
  }
  k.keepscores(&web::scores());
  atexit(ending);
}

EMSCRIPTEN_KEEPALIVE int webcheckrecording(void) {
  std::string text, why;
  if (readitem("held", "", &text) <= 0) return 0;
  records::Recording recording;
  if (records::parse(text, &recording, &why)) return 1;
  pagerefused(why.c_str());
  return 0;
}

int __wrap_rand(void) {
  draws_made++;
  return web::keeper().draw();
}

void __wrap_srand(unsigned seed) { web::keeper().seed(seed); }

time_t __wrap_time(time_t *t) {
  int64_t now = script().timed ? script().time : (int64_t)__real_time(NULL);
  time_t given = (time_t)web::keeper().clock(now);
  if (t != NULL) *t = given;
  return given;
}

}  // extern "C"
