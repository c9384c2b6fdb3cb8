// Compiles a readable skin source (JSON, see skin/README.md) into the binary
// skin file and its 16-bit bitmaps. Errors name the source file and line.
#pragma once

#include <string>

namespace tool {

struct CompileResult {
    bool ok { false };
    std::string message; // the error, or what was written
};

// Reads source_path and writes OUTDIR/<source name>.skin and one .bmp per
// picture into out_dir.
CompileResult compile_skin(const std::string& source_path, const std::string& out_dir);

}
