/*
 * Turns a vertex and a fragment source into one linked GL program, passing the driver's log back
 * as text when a step fails. Build compiles both sources, links them and keeps just the program
 * id, which the destructor deletes, so the context must still be current then.
 */
#include "engine/viewer/GlProgram.h"

#include <GLES3/gl3.h>
#include <string>

namespace tl
{
namespace
{

// The desktop context is 3.3 core; a WebGL 2 build swaps this line for "#version 300 es".
constexpr const char* kHeader = "#version 330 core\n";

std::string CompileError(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero; a driver without a log reports 0, and one byte
    // is kept so the buffer is never empty.
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log;
}

GLuint Compile(GLenum kind, const char* source, std::string& error)
{
    GLuint shader = glCreateShader(kind);
    // GL joins the two strings, so the version line comes first as GLSL demands, and the sources
    // must not carry their own.
    const char* parts[] = {kHeader, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + CompileError(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram()
{
    if (m_Program != 0)
        glDeleteProgram(m_Program);
}

std::string GlProgram::Build(const char* vertexSource, const char* fragmentSource)
{
    std::string error;
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0)
        return error;
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0)
    {
        glDeleteShader(vertex);
        return error;
    }
    m_Program = glCreateProgram();
    glAttachShader(m_Program, vertex);
    glAttachShader(m_Program, fragment);
    glLinkProgram(m_Program);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_Program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE)
        return {};
    GLint length = 0;
    glGetProgramiv(m_Program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(m_Program, length, nullptr, log.data());
    glDeleteProgram(m_Program);
    // Back to 0 so that the destructor does not delete the same id again.
    m_Program = 0;
    // The prefix keeps a failure distinct from success, which is the empty string, even when the
    // log is empty.
    return "link: " + log;
}

int GlProgram::Uniform(const char* name) const
{
    return glGetUniformLocation(m_Program, name);
}

} // namespace tl
