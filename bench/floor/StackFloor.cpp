// The memory a window, a GL context and an OpenAL context cost before any game: the least a
// program on the same libraries pays on this machine's driver stack, so the game's own
// share of its resident memory can be told apart from the stack's.
//
//   quellix-stack-floor window|gl|audio [frames]
//
//   window  SDL's video and game-controller subsystems and a 1280x720 OpenGL window made
//           with the game's attributes (GL 3.3 core, double-buffered, no depth or samples),
//           but no context: events are pumped once a frame
//   gl      the same plus a GL context and one tiny linked program drawing a quad over the
//           window every frame (any drawing program compiles at least this)
//   audio   the same plus the default OpenAL device and a context with the game's
//           attributes (or a loopback device where there is no sound card, as the game
//           does), one short tone looping on one source
//
// Runs `frames` frames (default 600, about ten seconds at 60 Hz; 0 = until killed) and
// writes "Floor: first frame presented" to stderr once the first frame is shown; exit 0.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Stage { Window, Gl, Audio };

int fail(const std::string& what) {
    std::fprintf(stderr, "quellix-stack-floor: %s\n", what.c_str());
    return 1;
}

GLuint compile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

// One program, as small as a drawing program gets: a quad from the vertex id, one colour.
GLuint quadProgram() {
    const GLuint vs = compile(GL_VERTEX_SHADER,
                              "#version 330 core\n"
                              "void main() {\n"
                              "  vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
                              "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
                              "}\n");
    const GLuint fs = compile(GL_FRAGMENT_SHADER,
                              "#version 330 core\n"
                              "uniform vec4 u_color;\n"
                              "out vec4 o_color;\n"
                              "void main() { o_color = u_color; }\n");
    if (!vs || !fs) return 0;
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The default device with the game's context attributes; without a sound card, the
// loopback device the game falls back to, mixed by hand each frame.
struct Audio {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    ALuint buffer = 0, source = 0;

    bool open() {
        device = alcOpenDevice(nullptr);
        const ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
        if (device) context = alcCreateContext(device, attrs);
        if (!context) {
            if (device) alcCloseDevice(device);
            device = nullptr;
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
            auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (!openFn || !render || !(device = openFn(nullptr))) return false;
            const ALCint loop[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                   ALC_FREQUENCY, 22050, ALC_MAX_AUXILIARY_SENDS, 0, 0};
            context = alcCreateContext(device, loop);
            if (!context) return false;
            loopback = true;
        }
        alcMakeContextCurrent(context);
        // A quarter second of a quiet 440 Hz tone, 16-bit mono, looping.
        std::vector<short> tone(22050 / 4);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<short>(2000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 22050.0));
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * sizeof(short)), 22050);
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcePlay(source);
        return alGetError() == AL_NO_ERROR;
    }

    // A frame's worth of mixing when nothing else pulls the samples.
    void pull() {
        if (!loopback) return;
        static float frame[2 * 22050 / 60];
        render(device, frame, 22050 / 60);
    }

    ~Audio() {
        if (context) {
            if (source) alDeleteSources(1, &source);
            if (buffer) alDeleteBuffers(1, &buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return fail("usage: quellix-stack-floor window|gl|audio [frames]");
    Stage stage;
    if (!std::strcmp(argv[1], "window")) {
        stage = Stage::Window;
    } else if (!std::strcmp(argv[1], "gl")) {
        stage = Stage::Gl;
    } else if (!std::strcmp(argv[1], "audio")) {
        stage = Stage::Audio;
    } else {
        return fail(std::string("unknown stage \"") + argv[1] + "\" (window, gl or audio)");
    }
    long frames = 600;
    if (argc == 3) {
        char* end = nullptr;
        frames = std::strtol(argv[2], &end, 10);
        if (!*argv[2] || *end || frames < 0) return fail(std::string("frames must be a count, not \"") + argv[2] + "\"");
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("no video: ") + SDL_GetError());
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_Window* window = SDL_CreateWindow("Quellix stack floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return fail(std::string("no window: ") + SDL_GetError());

    SDL_GLContext context = nullptr;
    GLuint program = 0, vao = 0;
    GLint color = -1;
    if (stage != Stage::Window) {
        context = SDL_GL_CreateContext(window);
        if (!context) return fail(std::string("no GL context: ") + SDL_GetError());
        SDL_GL_SetSwapInterval(1);
        program = quadProgram();
        if (!program) return fail("the quad program does not build");
        color = glGetUniformLocation(program, "u_color");
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
    }
    Audio audio;
    if (stage == Stage::Audio && !audio.open()) return fail("no OpenAL context, not even a loopback one");

    for (long f = 0; frames == 0 || f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) frames = f + 1;
        }
        if (context) {
            glClearColor(0.02f, 0.02f, 0.05f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glUseProgram(program);
            glUniform4f(color, 0.2f, 0.3f + 0.2f * static_cast<float>(f % 60) / 60.0f, 0.6f, 1.0f);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            SDL_GL_SwapWindow(window);
        } else {
            SDL_Delay(16);
        }
        audio.pull();
        if (f == 0) {
            std::fputs("Floor: first frame presented\n", stderr);
            std::fflush(stderr);
        }
    }
    if (context) {
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
