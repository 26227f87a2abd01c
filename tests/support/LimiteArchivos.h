#pragma once
#include <csignal>
#include <sys/resource.h>

// The files this process may write grow no larger than `bytes` while it lives, as on a
// full disk; a write past it fails with EFBIG instead of ending the process. The tools it
// starts inherit the limit.
class LimiteArchivos {
public:
    explicit LimiteArchivos(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = antes_;
        limite.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteArchivos()
    {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }
    LimiteArchivos(const LimiteArchivos&) = delete;
    LimiteArchivos& operator=(const LimiteArchivos&) = delete;

private:
    rlimit antes_{};
    void (*senal_)(int) = SIG_DFL;
};
