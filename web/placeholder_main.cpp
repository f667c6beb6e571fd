// Stands in for the game until the session exists: opens a WebGL 2 window and clears it.
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <cstdio>
#include <emscripten/emscripten.h>

namespace {
GLFWwindow* window = nullptr;
int frame = 0;

void Frame() {
    if (frame++ == 0) std::printf("state: Start\n");
    glClearColor(0.35f, 0.7f, 0.45f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}
} // namespace

int main() {
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    window = glfwCreateWindow(540, 960, "Lassoland", nullptr, nullptr);
    if (!window) return 1;
    glfwMakeContextCurrent(window);
    std::printf("GL: %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    emscripten_set_main_loop(Frame, 0, 1);
}
