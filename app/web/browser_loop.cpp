// The browser's frame loop: the same game as the desktop window, with the page's canvas, a
// WebGL 2 context and the browser's animation frames in place of SDL and a blocking loop.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/safe_file.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/ui_module.h"
#include "replay/instant_replay.h"
#include "saves/save_files.h"
#include "session/dump.h"
#include "session/frame_times.h"
#include "session/script_runner.h"
#include "session/session.h"
#include "ui/menu_pictures_check.h"
#include "window/window_loop.h"

namespace sb {

namespace {

constexpr const char* kCanvas = "#canvas";
// Phones report ratios up to 3 and more; beyond 2 the extra pixels cost more fill rate than
// they show.
constexpr double kMaxPixelRatio = 2.0;

// Everything one page's game owns; it lives as long as the page.
enum class ClipState { Idle, Recording, Refused };

struct BrowserGame {
    RunOptions options;
    std::unique_ptr<World> world;
    Renderer* renderer = nullptr;
    ScriptRunner* script = nullptr;
    double lastMs = 0.0;
    bool over = false;
    FrameTimes* times = nullptr;
    std::string statusText;
    ClipState clip = ClipState::Idle;
    // Set by the page once the saves kept in its storage are back in the saves folder.
    int savesReady = 0;
    bool started = false;
};

BrowserGame* gGame = nullptr;

// The drawing buffer follows the canvas's CSS size and the device pixel ratio.
void drawingBufferSize(int& w, int& h) {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
}

// The page's safe area in CSS pixels, from a probe that pads itself by env(safe-area-inset-*)
// (a notch, rounded corners, the home bar); zeros where the browser has none.
EM_JS(void, sbSafeInsets, (double* out), {
    let probe = document.getElementById("sb-safe-probe");
    if (!probe) {
        probe = document.createElement("div");
        probe.id = "sb-safe-probe";
        probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
                              "padding:env(safe-area-inset-left) env(safe-area-inset-right) " +
                              "env(safe-area-inset-top) env(safe-area-inset-bottom)";
        document.body.appendChild(probe);
    }
    const cs = getComputedStyle(probe);
    const sides = [ cs.paddingTop, cs.paddingRight, cs.paddingBottom, cs.paddingLeft ];
    for (let i = 0; i < 4; i++)
        HEAPF64[(out >> 3) + i] = parseFloat(sides[i]) || 0;
});

void fitCanvas(World& world) {
    int w = 0, h = 0, cw = 0, ch = 0;
    drawingBufferSize(w, h);
    emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
    if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
    if (world.screenWidth() != w || world.screenHeight() != h) world.setScreenSize(w, h);
    if (UiModule* ui = world.module<UiModule>()) {
        double cssW = 0.0, cssH = 0.0, inset[4] = {};
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        sbSafeInsets(inset);
        ScreenMetrics m;
        m.pixelsPerCssPx = cssW > 0 ? static_cast<float>(w / cssW) : 1.0f;
        auto px = [&](double css) { return static_cast<float>(css) * m.pixelsPerCssPx; };
        m.safe = {px(inset[3]), px(inset[1]), px(inset[0]), px(inset[2])};
        ui->setScreenMetrics(m);
    }
}

// The saves folder lives in the page's IndexedDB. One sync stores every file changed since
// the last in one transaction, so the store holds either the set before a save (the previous
// copy kept beside it) or the whole set after it, never half of one.
EM_JS(void, sbMountSaves, (const char* folder, int* ready), {
    const path = UTF8ToString(folder);
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        err("saves: the browser's storage is not available, saves last as long as the page: " + e);
        HEAP32[ready >> 2] = 1;
        return;
    }
    if (navigator.storage && navigator.storage.persist)
        navigator.storage.persist().then(function(kept) {
            out(kept ? "saves: the browser keeps this site's storage"
                     : "saves: the browser may clear this site's storage when space runs short");
        });
    FS.syncfs(
        true, function(e) {
            if (e) err("saves: cannot read the saves kept by the browser: " + e);
            HEAP32[ready >> 2] = 1;
        });
});

EM_JS(void, sbKeepSaves, (), {
    if (Module.sbSyncing) {
        Module.sbSyncAgain = true;
        return;
    }
    Module.sbSyncing = true;
    function run() {
        // The browser test makes the store fail on purpose to see the failure reach the player.
        var sync = Module.sbFailStoring ? function(populate, done) {
            done(new Error("QuotaExceededError (on purpose)"));
        } : function(populate, done) {
            FS.syncfs(populate, done);
        };
        sync(
            false, function(e) {
                if (e) {
                    err("error: saves: not stored by the browser: " + e);
                    Module.ccall("sandbox_saves_not_stored", null, ["string"], [String(e)]);
                } else
                    out("saves: stored by the browser");
                if (Module.sbSyncAgain) {
                    Module.sbSyncAgain = false;
                    run();
                } else {
                    Module.sbSyncing = false;
                }
            });
    }
    run();
});

EM_JS(void, sbReportState, (const char* state), {
    if (Module["onGameState"]) Module["onGameState"](UTF8ToString(state));
});

// A replay's clip in the page: the canvas recorded by the browser's media recorder (MP4 where
// it can, else WebM), then handed to the share sheet where there is one and downloaded
// otherwise. The blob stays readable as sandbox.lastClip. 0 when the browser cannot record.
// clang-format off
EM_JS(int, sbClipStart, (int fps), {
    const canvas = Module["canvas"];
    if (!canvas || !canvas.captureStream || typeof MediaRecorder === "undefined") return 0;
    const types = [ "video/mp4;codecs=avc1", "video/mp4", "video/webm;codecs=vp9",
                    "video/webm;codecs=vp8", "video/webm" ];
    const type = types.find(function (t) { return MediaRecorder.isTypeSupported(t); }) || "";
    const chunks = [];
    let recorder;
    try {
        recorder = new MediaRecorder(canvas.captureStream(fps), type ? { mimeType: type } : {});
    } catch (e) {
        return 0;
    }
    recorder.ondataavailable = function (e) { if (e.data && e.data.size) chunks.push(e.data); };
    recorder.onstop = function () {
        const mime = recorder.mimeType || type || "video/webm";
        const blob = new Blob(chunks, { type: mime });
        const page = window.sandbox || (window.sandbox = {});
        page.lastClip = blob;
        if (page.keepClips) return;
        const name = "sandbox-replay." + (mime.indexOf("mp4") >= 0 ? "mp4" : "webm");
        const download = function () {
            const a = document.createElement("a");
            a.href = URL.createObjectURL(blob);
            a.download = name;
            document.body.appendChild(a);
            a.click();
            a.remove();
            setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
        };
        const file = typeof File !== "undefined" ? new File([blob], name, { type: mime }) : null;
        if (file && navigator.canShare && navigator.canShare({ files: [file] }))
            navigator.share({ files: [file] }).catch(function (e) {
                if (!e || e.name !== "AbortError") download();
            });
        else
            download();
    };
    recorder.start(250);
    Module["sbClipRecorder"] = recorder;
    return 1;
});

EM_JS(void, sbClipStop, (), {
    const recorder = Module["sbClipRecorder"];
    if (recorder && recorder.state !== "inactive") recorder.stop();
    Module["sbClipRecorder"] = null;
});
// clang-format on

// Starts the page's recorder when the replay starts a clip and stops it when the clip ends.
// A browser that cannot record says so once a clip; the replay plays on.

void followClip(World& world, ClipState& state) {
    InstantReplay* replay = world.module<InstantReplay>();
    if (!replay) return;
    bool ended = replay->takeClipEnded();
    if (replay->clipping() && state == ClipState::Idle) {
        state = sbClipStart(30) ? ClipState::Recording : ClipState::Refused;
        if (state == ClipState::Refused)
            Log::error("clip: this browser cannot record the game's canvas");
    }
    if (!ended) return;
    if (state == ClipState::Recording) {
        sbClipStop();
        Log::info("clip recorded in the page");
    }
    state = ClipState::Idle;
}
int startGame(BrowserGame& g);

void frame(void*) {
    BrowserGame& g = *gGame;
    if (g.over) return;
    if (!g.started) {
        // The game opens once the kept saves are back: the map's offer of its last session
        // reads them as it loads.
        if (!g.savesReady) return;
        g.started = true;
        if (startGame(g) != 0) {
            g.over = true;
            sbReportState("failed");
            emscripten_cancel_main_loop();
            return;
        }
        sbReportState("running");
        g.lastMs = emscripten_get_now();
        return;
    }
    World& world = *g.world;
    fitCanvas(world);
    double now = emscripten_get_now();
    float real = static_cast<float>((now - g.lastMs) / 1000.0);
    g.lastMs = now;
    world.frame(real);
    followClip(world, g.clip);
    double frameSeconds = (emscripten_get_now() - now) / 1000.0;
    DebugStats::addTime("frame", frameSeconds);
    DebugStats::addTime("physics", world.lastFixedStepSeconds());
    g.times->add(frameSeconds, world.lastFixedStepSeconds());
    if (sessionOver(world, g.script)) {
        g.over = true;
        bool failed = g.script && g.script->failed();
        if (g.options.frameTimes) Log::info(g.times->summary());
        sbReportState(failed ? "failed" : "finished");
        emscripten_cancel_main_loop();
    }
}

bool createContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_TRUE;
    attrs.alpha = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) {
        std::fprintf(stderr, "sandbox: this browser offers no WebGL 2 context\n");
        return false;
    }
    emscripten_webgl_make_context_current(context);
    return true;
}

int startGame(BrowserGame& g) {
    if (!createContext()) {
        sbReportState("no-webgl2");
        return 3;
    }
    SessionSetup setup;
    setup.headless = false;
    drawingBufferSize(setup.screenWidth, setup.screenHeight);
    emscripten_set_canvas_element_size(kCanvas, setup.screenWidth, setup.screenHeight);
    g.world = openSession(g.options, setup, g.script);
    if (!g.world) return 2;
    World& world = *g.world;
    g.times = &world.addModule<FrameTimes>();
    g.renderer = world.module<Renderer>();
    std::string error;
    auto backend = makeGlBackend(world.assetRoot().string(), error);
    if (!g.renderer || !backend) {
        Log::error("the renderer cannot start: " + error);
        return 1;
    }
    g.renderer->setBackend(std::move(backend));
    if (g.options.debugOverlay) g.renderer->toggleDebugOverlay();
    DebugStats::addSource([&world] {
        PhysicsWorld* physics = PhysicsWorld::of(world);
        if (!physics) return std::string();
        return "bodies " + std::to_string(physics->bodyCount()) + "  awake " +
               std::to_string(physics->awakeBodyCount());
    });
    if (!loadStartScene(world, g.options, error)) {
        Log::error(error);
        return 1;
    }
    return 0;
}

// Engine pixels (drawing buffer, from the bottom left) to CSS pixels from the top left.
void toPage(World& world, Vector2 at, double& x, double& y) {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    x = at.x * cssW / world.screenWidth();
    y = (world.screenHeight() - at.y) * cssH / world.screenHeight();
}

std::string pagePoint(double x, double y) {
    return nlohmann::json{{"x", x}, {"y", y}}.dump();
}

// Where an entity shows on the page, in CSS pixels from the top left: the centre of a UI
// element's rectangle, or an entity's position seen through the main camera.
bool locate(World& world, const std::string& name, double& x, double& y) {
    bool found = false;
    Vector2 at;
    if (UiModule* ui = world.module<UiModule>())
        for (const UiElement& el : ui->layout(world))
            if (el.entity->name() == name) {
                at = el.rect.center();
                found = true;
                break;
            }
    if (!found) {
        Camera* cam = Camera::main(world);
        world.scene().forEachEntity([&](Entity& e) {
            if (found || !cam || !e.activeInHierarchy() || e.name() != name) return;
            Vector3 s = cam->worldToScreenPoint(e.transform().position());
            if (s.z <= 0.0f) return;
            at = {s.x, s.y};
            found = true;
        });
    }
    if (!found) return false;
    toPage(world, at, x, y);
    return true;
}

}  // namespace

// Read by the page and the browser test: the game's state as the dump's JSON, frame times
// and where a named entity or a world point shows.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* sandbox_status() {
    if (!gGame || !gGame->world) return "{}";
    nlohmann::json s = dumpWorld(*gGame->world);
    if (gGame->times) s["frameTimes"] = gGame->times->toJson();
    if (PhysicsWorld* physics = PhysicsWorld::of(*gGame->world)) {
        s["bodies"] = physics->bodyCount();
        s["awakeBodies"] = physics->awakeBodyCount();
        s["physicsThreads"] = physics->threads();
    }
    s["screen"] = {gGame->world->screenWidth(), gGame->world->screenHeight()};
    gGame->statusText = s.dump();
    return gGame->statusText.c_str();
}

// The layout check of the screen as it is now, the menu entries' pictures included: faults
// and the HUD's share of the screen.
EMSCRIPTEN_KEEPALIVE const char* sandbox_layout() {
    if (!gGame || !gGame->world) return "null";
    LayoutReport report = checkLayout(*gGame->world);
    for (std::string& f : checkMenuPictures(*gGame->world).faults)
        report.faults.push_back(std::move(f));
    const UiModule* ui = gGame->world->module<UiModule>();
    nlohmann::json j = {{"faults", report.faults},
                        {"hudCoverage", report.hudCoverage},
                        {"pixelsPerCssPx", ui ? ui->screenMetrics().pixelsPerCssPx : 1.0f}};
    gGame->statusText = j.dump();
    return gGame->statusText.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* sandbox_locate(const char* name) {
    if (!gGame || !gGame->world || !name) return "null";
    double x = 0.0, y = 0.0;
    if (!locate(*gGame->world, name, x, y)) return "null";
    gGame->statusText = pagePoint(x, y);
    return gGame->statusText.c_str();
}

// Where a world point shows on the page; null behind the main camera or without one.
EMSCRIPTEN_KEEPALIVE const char* sandbox_project(float wx, float wy, float wz) {
    if (!gGame || !gGame->world) return "null";
    Camera* cam = Camera::main(*gGame->world);
    if (!cam) return "null";
    Vector3 s = cam->worldToScreenPoint({wx, wy, wz});
    if (s.z <= 0.0f) return "null";
    double x = 0.0, y = 0.0;
    toPage(*gGame->world, {s.x, s.y}, x, y);
    gGame->statusText = pagePoint(x, y);
    return gGame->statusText.c_str();
}

// The page could not store the saves folder: the save panel says so.
EMSCRIPTEN_KEEPALIVE void sandbox_saves_not_stored(const char* why) {
    keptFilesNotStored(why ? why : "");
}

}  // extern "C"

void registerWindowSteps() {
    registerFrameTimeSteps();
}

int runWindow(const RunOptions& options) {
    gGame = new BrowserGame();  // lives as long as the page
    gGame->options = options;
    const std::string folder = savesFolder().string();
    if (folder.empty())
        gGame->savesReady = 1;
    else
        sbMountSaves(folder.c_str(), &gGame->savesReady);
    setKeptFilesListener([] { sbKeepSaves(); });
    // The browser calls each frame at its display's pace; main returns at once and the
    // runtime stays up for the frames. The first frames wait for the saves.
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return 0;
}

}  // namespace sb
