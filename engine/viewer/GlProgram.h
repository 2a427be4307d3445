#pragma once

#include <string>

namespace tl
{

/// A linked GL shader program from vertex and fragment sources written in the common subset of
/// GLSL 3.30 core and GLSL ES 3.00 (the version line is added here). Needs a current context.
class GlProgram
{
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    /// Compiles and links; an empty string, or the compiler's message.
    std::string Build(const char* vertexSource, const char* fragmentSource);
    unsigned Id() const { return m_Program; }
    /// The location of uniform `name` (-1 when the program has none).
    int Uniform(const char* name) const;

private:
    unsigned m_Program = 0;
};

} // namespace tl
