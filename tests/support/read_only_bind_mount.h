#pragma once
// A file or folder made read-only in place for as long as this lives: a read-only bind mount of
// the path onto itself, as a read-only disk or share gives it. Only the superuser may mount:
// elsewhere `isMounted()` is false and the test that needs it skips.

#include <string>

#include <sys/mount.h>

namespace kelvanto::testing {

class ReadOnlyBindMount {
public:
    explicit ReadOnlyBindMount(std::string path)
        : path_(std::move(path))
    {
        if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return;
        mounted_ = true;
        if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            release();
    }
    ~ReadOnlyBindMount() { release(); }
    ReadOnlyBindMount(const ReadOnlyBindMount&) = delete;
    ReadOnlyBindMount& operator=(const ReadOnlyBindMount&) = delete;

    bool isMounted() const { return mounted_; }

    void release()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        mounted_ = false;
    }

private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace kelvanto::testing
