#pragma once

#include <QString>
#include <QtGlobal>

#include <sys/types.h>

// A real file system of a few pages (tmpfs) to fill up, so that a save meets the kernel's own "disk full". It is
// mounted in a mount namespace of its own, which a child process holds while this object lives, so the mount never
// shows anywhere else; the test reaches it through that process's view of the files. Any user may mount one inside
// a user namespace of their own; where the system allows neither that nor a mount namespace, unavailable() says why.
class FullFileSystem final {
public:
    // Mounts `kibibytes` of tmpfs over the empty folder `mountPoint` in the child's namespace.
    FullFileSystem(const QString& mountPoint, int kibibytes);
    ~FullFileSystem();
    Q_DISABLE_COPY_MOVE(FullFileSystem)

    // Why there is no such file system; empty when there is.
    QString unavailable() const { return m_unavailable; }
    // The mounted folder as this process reaches it.
    QString folder() const { return m_folder; }
    // Takes all the space that is left but `room` bytes (whole pages) with the file "filler"; whether the file
    // system said it was full on the way.
    bool fill(qint64 room) const;

private:
    pid_t m_child = -1;
    // Closing it lets the child end, and the file system with it.
    int m_release = -1;
    QString m_unavailable;
    QString m_folder;
};
