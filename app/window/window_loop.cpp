/*
 * Runs a session in an SDL window, from opening the display to the process exit code. The window
 * and GL context come first, then the world, its render backend, the start scene and the
 * creations; after that a loop pumps events, advances the world, records clips and swaps buffers.
 * The loop ends on a closed window, a time limit or a finished session, and the dump, the save and
 * the success checks follow it. Two script steps for pictures are registered here as well.
 */
#include "window/window_loop.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "session/dump.h"
#include "session/frame_times.h"
#include "session/script_runner.h"
#include "session/session.h"
#include "window/clip_capture.h"

namespace sb {

namespace {

using Clock = std::chrono::steady_clock;

// Owns SDL, the window and the GL context; the world must be gone before it is.
struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Teardown runs in reverse order of creation. The null checks matter because openWindow() can
    // give up halfway and leave the later members unset.
    ~SdlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// A high-density display gives the drawable more pixels than the window has points.
float drawablePerWindowPixel(SDL_Window* window) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // Only widths are compared: a 2880 pixel drawable in a 1440 point window gives 2.0. A zero
    // width, or a drawable no wider than the window, gives 1.0.
    return ww > 0 && dw > ww ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

// On failure the reason goes to stderr and whatever was already created stays in `w`, whose
// destructor releases it.
bool openWindow(SdlWindow& w, const RunOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr,
                     "sandbox: cannot open a window: %s\n"
                     "There seems to be no display. Run with --headless, or under xvfb-run for "
                     "screenshots.\n",
                     SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to its offscreen driver by itself; only take that
    // when it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool fallback =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (fallback && !SDL_getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr,
                     "sandbox: there is no display to open a window on.\n"
                     "Run with --headless, or under xvfb-run for screenshots.\n");
        return false;
    }
    // SDL applies these attributes when it creates the window and the context, so they have to be
    // set before both calls.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w.window = SDL_CreateWindow(
        "Sandbox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) {
        std::fprintf(stderr,
                     "sandbox: cannot create the window: %s\nRun with --headless instead.\n",
                     SDL_GetError());
        return false;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        std::fprintf(stderr, "sandbox: no OpenGL 3.3 context: %s\nRun with --headless instead.\n",
                     SDL_GetError());
        return false;
    }
    // Screenshot runs go as fast as they can; interactive ones wait for the display.
    SDL_GL_SetSwapInterval(options.screenshot.empty() ? 1 : 0);
    return true;
}

// Polls SDL: hands every event to the window's listeners; false once the window is closed.
bool pumpEvents(SDL_Window* window, World& world, Renderer& renderer, const RunOptions& options) {
    // A quit event does not cut the loop short: the rest of the queue is still dispatched before
    // false is returned.
    bool open = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        Window::dispatch(&ev);
        if (ev.type == SDL_QUIT) open = false;
        // Holding the key down sends repeats, which would flip the overlay back and forth.
        if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F3 && !ev.key.repeat)
            renderer.toggleDebugOverlay();
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            int w = 0, h = 0;
            // The size is asked for again in pixels, because the event reports window points. The
            // scale is worked out anew too, as it can change when the window moves to another
            // display.
            SDL_GL_GetDrawableSize(window, &w, &h);
            world.setScreenSize(w, h);
            applyScreenMetrics(world, options, drawablePerWindowPixel(window));
        }
    }
    return open;
}

// Returns 2 when the session cannot be opened, 1 for any later failure and 0 for success. The
// world is a local here, so it is destroyed on return, while the caller's window and GL context
// still exist.
int runWorld(SdlWindow& win, const RunOptions& options) {
    SessionSetup setup;
    setup.headless = false;
    SDL_GL_GetDrawableSize(win.window, &setup.screenWidth, &setup.screenHeight);
    setup.pixelsPerWindowPixel = drawablePerWindowPixel(win.window);
    ScriptRunner* script = nullptr;
    std::unique_ptr<World> opened = openSession(options, setup, script);
    if (!opened) return 2;
    World& world = *opened;
    // Declared after the world's owner, so it is destroyed before the world it was given.
    ProfileRun profile(world, options);
    Renderer* renderer = world.module<Renderer>();
    std::string error;
    auto backend = makeGlBackend(world.assetRoot().string(), error);
    if (!renderer || !backend) {
        Log::error("the renderer cannot start: " + error);
        return 1;
    }
    renderer->setBackend(std::move(backend));
    if (options.debugOverlay) renderer->toggleDebugOverlay();
    int bodyLine = DebugStats::addSource([&world] {
        PhysicsWorld* physics = PhysicsWorld::of(world);
        if (!physics) return std::string();
        std::string line = "bodies " + std::to_string(physics->bodyCount()) + "  awake " +
                           std::to_string(physics->awakeBodyCount());
        if (BodyBudget* budget = BodyBudget::of(world))
            line += "  budget " + std::to_string(budget->load(world)) + "/" +
                    std::to_string(budget->limit());
        return line;
    });
    if (!loadStartScene(world, options, error)) {
        Log::error(error);
        return 1;
    }
    if (!startCreations(world, options)) return 1;

    // A screenshot run steps fixed frames, as headless runs do, so the picture is the same
    // every time; otherwise frames take the real time between them.
    const bool fixedFrames = !options.screenshot.empty() || !options.clip.empty();
    // A screenshot is of the first second unless told; a clip run lasts as long as its script.
    const double seconds = options.seconds.value_or(!options.screenshot.empty() ? 1.0f : -1.0f);
    double simulated = 0.0;
    bool screenshotOk = true;
    FrameTimes& times = world.addModule<FrameTimes>();
    ClipCapture clips(options.clip, options.clipWidth, options.clipHeight, options.clipFps);
    auto last = Clock::now();
    auto begin = last;
    for (;;) {
        if (!pumpEvents(win.window, world, *renderer, options)) break;
        auto now = Clock::now();
        float real = std::chrono::duration<float>(now - last).count();
        last = now;
        float dt = fixedFrames ? kHeadlessFrameTime : real;
        bool lastFrame = false;
        if (seconds >= 0.0) {
            double elapsed =
                fixedFrames ? simulated : std::chrono::duration<double>(now - begin).count();
            // Half a frame of slack keeps rounding in the summed time from adding an extra frame.
            // With dt 0.02 and a limit of 1.0, the frame starting at 0.98 gives 0.99 and is not
            // the last; the one starting at 1.00 is.
            lastFrame = elapsed + dt * 0.5 >= seconds;
        }
        if (lastFrame && fixedFrames)
            renderer->requestScreenshot(options.screenshot, [&](bool ok, const std::string& why) {
                // A failed picture does not stop the loop; the flag turns into exit code 1
                // afterwards. The captures are references to locals, so this callback must run
                // before runWorld() returns.
                screenshotOk = ok;
                if (ok)
                    Log::info("screenshot written to " + options.screenshot);
                else
                    Log::error("screenshot: " + why);
            });
        // The measured span covers world.frame() alone, so clip readback and waiting for the
        // display in the swap do not count as frame cost.
        auto frameBegin = Clock::now();
        world.frame(dt);
        double frameSeconds = std::chrono::duration<double>(Clock::now() - frameBegin).count();
        DebugStats::addTime("frame", frameSeconds);
        DebugStats::addTime("physics", world.lastFixedStepSeconds());
        times.add(frameSeconds, world.lastFixedStepSeconds());
        simulated += dt;
        // Must come before the swap, after which the contents of the back buffer are undefined.
        clips.afterFrame(world, *renderer, dt);
        SDL_GL_SwapWindow(win.window);
        // Tested after the swap, so the last frame is also recorded and shown.
        if (lastFrame) break;
        if (sessionOver(world, script)) break;
    }
    DebugStats::removeSource(bodyLine);
    if (options.frameTimes) Log::info(times.summary());
    // These outputs are written even when the user closed the window. A failed dump returns at
    // once, so the save is then not attempted.
    if (!options.dump.empty() && !writeDump(world, options.dump)) return 1;
    if (!options.save.empty() && !saveEndCreation(world, options.save)) return 1;
    if (!screenshotOk || !clips.ok()) return 1;
    // Counts finished files, so a window closed in the middle of a clip also ends up here,
    // although recording had begun.
    if (!options.clip.empty() && clips.clipsWritten() == 0) {
        Log::error("clip: the run ended before its script made a clip (a replay step \"clip\")");
        return 1;
    }
    if (script && script->failed()) return 1;
    return 0;
}

}  // namespace

void registerWindowSteps() {
    registerFrameTimeSteps();
    ScriptRunner::registerStep(
        "screenshot", [](World& world, const nlohmann::json& step) -> StepResult {
            // The order of the tests matters: operator[] on a const json needs the key to exist,
            // and get<std::string>() throws on another type.
            if (!step.contains("file") || !step["file"].is_string() ||
                step["file"].get<std::string>().empty())
                return StepResult::fail("the step needs \"file\": where to write the PNG");
            Renderer* r = world.module<Renderer>();
            if (!r || !r->hasBackend())
                return StepResult::fail("screenshots need the window: run without --headless");
            std::string file = step["file"].get<std::string>();
            // The path is captured by value, so the callback does not depend on this step's
            // locals. A failed write is logged but cannot fail the step, whose result does not
            // wait for the outcome.
            r->requestScreenshot(file, [file](bool ok, const std::string& why) {
                if (ok)
                    Log::info("screenshot written to " + file);
                else
                    Log::error("screenshot: " + why);
            });
            return {};
        });
    // For pictures of a map alone (the map selection's previews): every canvas goes away.
    ScriptRunner::registerStep("hide_ui", [](World& world, const nlohmann::json&) -> StepResult {
        const TypeInfo* canvas = TypeRegistry::instance().find("Canvas");
        if (!canvas) return StepResult::fail("no Canvas type is registered");
        // Entities are gathered first and switched off afterwards, so setActive() never runs
        // during the walk over the world's components. This acts once: a canvas created later is
        // not hidden.
        std::vector<Entity*> canvases;
        for (Component* c : world.componentsOfType(*canvas))
            if (!c->isDestroyed()) canvases.push_back(&c->entity());
        for (Entity* e : canvases)
            e->setActive(false);
        return {};
    });
}

int runWindow(const RunOptions& options) {
    // Lives in this function rather than in runWorld(), so that it outlasts the world and its GL
    // resources. Its destructor also cleans up when opening fails and 3 is returned.
    SdlWindow win;
    if (!openWindow(win, options)) return 3;
    return runWorld(win, options);
}

}  // namespace sb
