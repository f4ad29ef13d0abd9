// A shared library opened by its soname at run time, and the functions bound from it.
#pragma once

#include <mutex>
#include <string>

// For libraries the first window does not need: linked, they would be loaded, with everything
// they pull in, before main runs. Opened as the loader opens a linked library (the same search,
// symbols bound lazily, kept to itself), and never unloaded, so that a bound function stays
// valid to the end of the program, as would a linked one.
class SharedLibrary {
  public:
    // Opens nothing yet: the first Open or Bind does.
    explicit SharedLibrary(std::string soname);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library the first time, on whichever thread asks first; false, with the reason
    // in Problem(), when it cannot be opened.
    bool Open();

    // The library's function of that name, as the caller declares it; null, with the reason in
    // Problem(), when the library cannot be opened or lacks the function.
    template <typename Function> Function* Bind(const char* name) {
        return reinterpret_cast<Function*>(Symbol(name));
    }

    // Bind, or else the end of the program with status 127 and the reason on standard error,
    // just as if the loader had failed to find a linked library.
    template <typename Function> Function* Require(const char* name) {
        return reinterpret_cast<Function*>(RequireSymbol(name));
    }

    // Why the last Open or Bind failed, naming the library or the function; empty before any did.
    const std::string& Problem() const { return problem_; }

  private:
    void* Symbol(const char* name);
    void* RequireSymbol(const char* name);

    std::string soname_;
    std::once_flag opening_;
    void* handle_ = nullptr;
    std::string problem_;
};
