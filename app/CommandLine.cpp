/*
 * Turns the program's arguments into an Options value, or into one line of error text. The
 * argc/argv overload copies the arguments into strings and hands them to the vector overload,
 * which walks them left to right: it splits off a value given after '=', settles the flags,
 * fetches the value of the other options, then checks and stores it in the branch for that name.
 * The first problem ends the walk. The settings are only recorded here; the caller puts them to
 * use, after looking at ok.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/ads/AdsSettings.h"

namespace app {
namespace {

// Longest fixed step accepted: the engine caps a frame's delta at 0.1 s anyway, so a larger one
// would silently run slower than asked.
constexpr float kMaxFixedDt = 0.1f;
// Shared by --window and --safe-area. It also keeps their uint64_t values well inside int, which
// they are cast to once checked.
constexpr int kMaxWindowSide = 16384;

// Takes the whole string or nothing. from_chars stops at the first character that is no digit, so
// "12x" leaves p short of the end and is refused, as is " 7", since it skips no blanks. A number
// past 64 bits, such as 18446744073709551616, comes back as an error in ec instead of wrapping
// round.
std::optional<uint64_t> ParseUnsigned(const std::string& s) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return std::nullopt;
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// strtof reports a range error only through errno and leaves it alone otherwise, so errno is
// cleared first; an old value would fail a good number. The end pointer catches trailing text such
// as "0.5s". strtof also reads "inf" and "nan" as numbers, which isfinite turns away, so the
// callers' range checks meet only finite values.
std::optional<float> ParseFloat(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// With a start position of 0, rfind can match only at the front, so the rest of the string is not
// searched.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// The names, limits and choices in this text are typed by hand and nothing ties them to the checks
// in ParseCommandLine: a changed limit, such as the 0.1 of --fixed-dt, has to be changed in both.
std::string UsageText() {
    return "usage: quiverfall [options]\n"
           "  --headless            no window and no sound device (null backends)\n"
           "  --fixed-dt S          every frame advances the clock by S seconds (0 < S <= 0.1)\n"
           "  --seed N              seed of the random source (default: the clock)\n"
           "  --prefs FILE          preference store file (default: the user's preference folder)\n"
           "  --log FILE            also write the debug log to FILE\n"
           "  --scene NAME          first scene (default: Home)\n"
           "  --mode time|arcade    limit kind in force at start\n"
           "  --script FILE         run an automation script, then exit (0 passed, 1 failed)\n"
           "  --max-frames N        stop after N frames\n"
           "  --screenshot FILE     write a PNG of the first rendered frame (or of the frame after\n"
           "                        the script ends), then exit\n"
           "  --feeds-base URL      server of the version and app-list documents (http or https)\n"
           "  --network on|off      force the network reachability state\n"
           "  --ads K=V,...         ads stand-in: fill=0..1 (share of loads that succeed, 0.8),\n"
           "                        delay=S (load time, 1.5), fail=TEXT (message of an unfilled load),\n"
           "                        video=S (rewarded video length, 5), close=S (interstitial close\n"
           "                        button delay, 3)\n"
           "  --analytics FILE      analytics events file, one JSON line per event (default: beside\n"
           "                        the preference store)\n"
           "  --window WxH          window size in pixels (default: the remembered size, 1280x720)\n"
           "  --safe-area L,T,R,B   window pixels a notch or rounded corners cover at the left, top,\n"
           "                        right and bottom edge (default 0,0,0,0): buttons and labels stay\n"
           "                        inside the rest\n"
           "  --gl es|core          OpenGL ES 3.0, as on a phone, or desktop OpenGL 3.3 core (default)\n"
           "  --dpi N               the screen's density (default: what the display reports)\n"
           "  --fullscreen          start full screen\n"
           "  --help                this text\n"
           "Without --script or --max-frames the game runs until it quits (also when headless).\n";
}

// On failure r.options still holds what was read before the bad argument, so it means something
// only when ok is true. Later options overwrite earlier ones, which is how a repeated option keeps
// its last value.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult r;
    Options& o = r.options;
    // Fills in r and returns a copy of it, so each check below can report and leave in one
    // statement.
    auto fail = [&r](std::string msg) {
        r.ok = false;
        r.error = std::move(msg);
        return r;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // The split is at the first '=', so a value may contain more of them:
        // "--ads=fill=0.5,delay=2" gives the name "--ads" and the value "fill=0.5,delay=2". A word
        // without the two dashes is left whole and is quoted in full by the error.
        if (StartsWith(name, "--")) {
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        // Flags.
        if (name == "--help" || name == "-h" || name == "--headless" || name == "--fullscreen") {
            // inlineValue is set even when nothing follows the '=', so "--headless=" is refused
            // just like "--headless=1".
            if (inlineValue) return fail(name + " takes no value");
            if (name == "--headless") o.engine.headless = true;
            else if (name == "--fullscreen") o.engine.fullscreen = true;
            else o.help = true;
            // --help does not end the walk either: a bad argument after it still makes the parse
            // fail.
            continue;
        }
        // Has to list the same names as the branches below. A branch whose name is missing here is
        // never reached, and a name without a branch would have its value read and then dropped
        // without an error.
        static const char* kValued[] = {"--fixed-dt", "--seed",       "--prefs",      "--log",
                                        "--scene",    "--mode",       "--script",     "--max-frames",
                                        "--screenshot", "--feeds-base", "--network", "--window",
                                        "--ads",      "--analytics",  "--safe-area", "--gl",
                                        "--dpi"};
        bool known = false;
        for (const char* k : kValued) known = known || name == k;
        // Tells a mistyped option from a stray word: "-x" is an unknown option, while "level1" or
        // an empty argument is an unexpected one.
        if (!known) {
            if (StartsWith(name, "-")) return fail("unknown option '" + name + "'");
            return fail("unexpected argument '" + name + "'");
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size()) return fail(name + " needs a value");
            // Stepping i here consumes the value, so the loop does not go on to read it as an
            // option.
            value = args[++i];
        }
        // "--scene --headless" is a forgotten value, not a scene named "--headless".
        if (value.empty() || (!inlineValue && StartsWith(value, "--"))) return fail(name + " needs a value");

        if (name == "--fixed-dt") {
            // The limit is compared as a float, so "0.1" parses to the same value as kMaxFixedDt
            // and is accepted.
            auto v = ParseFloat(value);
            if (!v || *v <= 0 || *v > kMaxFixedDt)
                return fail("--fixed-dt must be a number of seconds above 0 and at most 0.1, not '" + value + "'");
            o.engine.fixedDt = *v;
        } else if (name == "--seed") {
            auto v = ParseUnsigned(value);
            if (!v) return fail("--seed must be a whole number from 0 to 18446744073709551615, not '" + value + "'");
            o.engine.seed = *v;
            // Lets a seed of 0 be asked for: App::Boot takes the clock only when the seed is 0 and
            // this is false.
            o.seedGiven = true;
        } else if (name == "--prefs") {
            o.engine.prefsPath = value;
        } else if (name == "--log") {
            o.logPath = value;
        } else if (name == "--scene") {
            o.scene = value;
        } else if (name == "--mode") {
            if (value != "time" && value != "arcade") return fail("--mode must be time or arcade, not '" + value + "'");
            o.mode = value;
        } else if (name == "--script") {
            o.script = value;
        } else if (name == "--max-frames") {
            auto v = ParseUnsigned(value);
            // Zero is refused because a maxFrames of 0 means no limit to the rest of the program.
            if (!v || *v == 0) return fail("--max-frames must be a whole number above 0, not '" + value + "'");
            o.maxFrames = *v;
        } else if (name == "--screenshot") {
            o.screenshot = value;
        } else if (name == "--feeds-base") {
            // 7 and 8 are the lengths of the two prefixes, so at least one character has to follow
            // them. The comparison is case-sensitive.
            const bool http = StartsWith(value, "http://") && value.size() > 7;
            const bool https = StartsWith(value, "https://") && value.size() > 8;
            if (!http && !https) return fail("--feeds-base must be an http:// or https:// address, not '" + value + "'");
            o.feedsBase = value;
        } else if (name == "--network") {
            if (value != "on" && value != "off") return fail("--network must be on or off, not '" + value + "'");
            o.network = value;
        } else if (name == "--ads") {
            std::string why;
            // Parsed here for the verdict and the reason only, so that a malformed list is a
            // command-line error; what is stored is the text itself.
            if (!platform::ads::AdsSettings::Parse(value, &why)) return fail("--ads: " + why);
            o.ads = value;
        } else if (name == "--analytics") {
            o.analyticsPath = value;
        } else if (name == "--window") {
            // "1280x720" splits at index 4 into "1280" and "720". Without an 'x' both stay empty
            // and fail below, and "1x2x3" fails because "2x3" is no number.
            size_t x = value.find('x');
            std::optional<uint64_t> w, h;
            if (x != std::string::npos) {
                w = ParseUnsigned(value.substr(0, x));
                h = ParseUnsigned(value.substr(x + 1));
            }
            if (!w || !h || *w == 0 || *h == 0 || *w > kMaxWindowSide || *h > kMaxWindowSide)
                return fail("--window must be WIDTHxHEIGHT in pixels (1 to 16384 each), not '" + value + "'");
            o.engine.windowWidth = int(*w);
            o.engine.windowHeight = int(*h);
            o.engine.windowSizeGiven = true;
        } else if (name == "--gl") {
            if (value != "es" && value != "core") return fail("--gl must be es or core, not '" + value + "'");
            o.engine.glEs = value == "es";
        } else if (name == "--dpi") {
            auto v = ParseFloat(value);
            if (!v || !(*v >= 50 && *v <= 1000)) return fail("--dpi must be a density from 50 to 1000, not '" + value + "'");
            o.engine.dpi = *v;
        } else if (name == "--safe-area") {
            // Each round reads one number, and a comma must follow the first three but not the
            // fourth. "0,44,0,34" passes with n at 4. "1,2,3" breaks at n = 2, where a comma is
            // due, and "1,2,3,4,5" at n = 3, where none may follow. After the fourth number, at
            // wraps round to 0, but the loop is over by then.
            std::optional<uint64_t> v[4];
            size_t at = 0;
            int n = 0;
            for (; n < 4; ++n) {
                size_t comma = value.find(',', at);
                if ((comma == std::string::npos) != (n == 3)) break;
                v[n] = ParseUnsigned(value.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
                if (!v[n] || *v[n] > uint64_t(kMaxWindowSide)) break;
                at = comma + 1;
            }
            // n reaches 4 only when no round broke off, so past this check all four entries hold a
            // value in range.
            if (n != 4)
                return fail("--safe-area must be LEFT,TOP,RIGHT,BOTTOM in pixels (0 to 16384 each), not '" + value + "'");
            o.engine.safeArea = {int(*v[0]), int(*v[1]), int(*v[2]), int(*v[3])};
        }
    }
    // The one place that sets ok, which starts out false. An empty argument list gets here too and
    // yields the defaults.
    r.ok = true;
    return r;
}

// Starts at 1 to skip the program's name. A null entry becomes an empty string, which the other
// overload refuses as an argument or as a value.
CommandLineResult ParseCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return ParseCommandLine(args);
}

}  // namespace app
