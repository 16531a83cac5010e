#pragma once
// A linked GL program made from one vertex and one fragment shader. The
// sources are written once, without a version line; the context's header
// (GL 3.3 core or GLES 3.0) is put in front of them.
#include <string>
#include <string_view>

namespace fb {

class ShaderProgram {
public:
    // Throws GlError with the compiler's log and the program's name.
    ShaderProgram(std::string_view name, const std::string& header, std::string_view vertexBody,
                  std::string_view fragmentBody);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned id() const { return program_; }
    // -1 when the program has no such active uniform.
    int uniform(const char* name) const;
    // Points a sampler uniform at a texture unit, once.
    void bindSampler(const char* name, int unit);

private:
    unsigned program_ = 0;
};

}  // namespace fb
