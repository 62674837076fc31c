#pragma once
// A shared library the game opens by name while it runs instead of linking it. What the HTTP and
// mixing libraries pull in with them (TLS, Kerberos, LDAP, the music decoders: some fifty
// libraries) costs a linked launch a good part of its time before main; opened this way, they
// load on a thread of their own once the first frame is on screen. The library's declarations still come
// from its headers (the functions are reached through pointers of their own types).
//
//   static LateLibrary lib("libcurl.so.4");
//   lib.LoadInBackground();                     // early, from any thread; once
//   if (lib.Wait()) fn = lib.Symbol<decltype(&curl_easy_init)>("curl_easy_init");
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class LateLibrary {
public:
    explicit LateLibrary(const char* soname) : soname_(soname) {}
    ~LateLibrary();  // joins a load still under way; the library itself stays open
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // Starts the load on its own thread unless it has started already.
    void LoadInBackground();
    // Loads it here unless it is loading or loaded, then waits for the load: true when the
    // library is open (else error() says why).
    bool Wait();
    // Whether the load has ended (either way), without waiting.
    bool done() const;
    // A symbol of the open library (after Wait() returned true); null when it has none.
    void* Symbol(const char* name) const;
    template <class F>
    F Symbol(const char* name) const {
        return reinterpret_cast<F>(Symbol(name));
    }
    // Points fn at the symbol; the first name not found is kept in missing.
    template <class F>
    void Bind(F& fn, const char* name, std::string& missing) const {
        fn = Symbol<F>(name);
        if (!fn && missing.empty()) missing = name;
    }
    const std::string& error() const { return error_; }  // after Wait()
    const char* soname() const { return soname_; }

private:
    void Load();

    const char* soname_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool started_ = false;
    bool done_ = false;
    void* handle_ = nullptr;
    std::string error_;
    std::thread loader_;
};

}  // namespace engine
