// A FILE* whose writes are kept in memory, for checking what code writes to standard error.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dovrel::testing {

class CapturedText {
public:
    CapturedText() : file_(open_memstream(&buffer_, &size_)) {}
    ~CapturedText() {
        std::fclose(file_);
        std::free(buffer_);
    }
    CapturedText(const CapturedText &) = delete;
    CapturedText &operator=(const CapturedText &) = delete;

    std::FILE *file() { return file_; }
    std::string text() {
        std::fflush(file_);
        return std::string(buffer_, size_);
    }

private:
    char *buffer_ = nullptr;
    size_t size_ = 0;
    std::FILE *file_;
};

}  // namespace dovrel::testing
