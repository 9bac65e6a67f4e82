/*
 * Explains to the user why a serial device would not open. device_access gathers facts about the
 * device file: whether it exists, whether this process may read and write it, and, on Unix, the
 * group that owns it and how the current user relates to that group. serial_error_text turns a
 * SerialError and those facts into one message. It reads the access facts only for a permission
 * refusal, so a caller needs device_access only in that case.
 */
#include "serial_errors.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace meridia {

#ifdef Q_OS_UNIX
namespace {

// Falls back to the numeric uid when the lookup fails, and then leaves *primary untouched. A
// buffer too small for the record is one such failure (getpwuid_r reports ERANGE).
QString user_name(uid_t uid, gid_t* primary)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString::number(uid);
    *primary = found->pw_gid;
    return QString::fromLocal8Bit(found->pw_name);
}

// The effective gid is tested first because the supplementary list that getgroups returns need not
// contain it.
bool carries_group(gid_t gid)
{
    if (getegid() == gid)
        return true;
    // Called with 0, getgroups only returns how many groups there are. A second call fills the
    // vector, and only the count that call returns is scanned.
    const int n = getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    return false;
}

} // namespace
#endif

DeviceAccess device_access(const QString& path)
{
    DeviceAccess a;
    const QFileInfo info(path);
    a.exists = info.exists();
    if (!a.exists)
        return a;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    // Stops after access and before the group facts if stat fails. owner_group then stays empty,
    // and serial_error_text turns that into its generic "access is denied" message.
    a.accessible = ::access(native.constData(), R_OK | W_OK) == 0;
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return a;
    // The group needs both the read bit and the write bit, because a serial port is opened for
    // both.
    a.group_may_use = (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP);
    gid_t primary = static_cast<gid_t>(-1);
    a.user = user_name(geteuid(), &primary);
    // in_group_now reflects this process's credentials. listed_in_group reflects the group
    // database. They differ when the user was added to the group after the session started, which
    // is the case the "log out and in again" message covers.
    a.in_group_now = carries_group(st.st_gid);

    std::vector<char> buffer(65536);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        a.owner_group = QString::fromLocal8Bit(found->gr_name);
        // The user counts as listed either when the group is the user's primary group or when the
        // user is named in the group's member list. If the user lookup failed, primary is still
        // (gid_t)-1 and does not match.
        a.listed_in_group = primary == st.st_gid;
        for (char** member = found->gr_mem; member && *member; ++member)
            if (a.user == QString::fromLocal8Bit(*member))
                a.listed_in_group = true;
    } else {
        a.owner_group = QString::number(st.st_gid);
    }
#else
    // Without device files only the two flags are known, so a permission refusal falls through to
    // the generic "access is denied" message.
    a.accessible = info.isReadable() && info.isWritable();
#endif
    return a;
}

QString serial_error_text(const QString& device, SerialError error, const DeviceAccess& access, const QString& detail)
{
    const QString head = QStringLiteral("Cannot open %1: ").arg(device);
    switch (error) {
    case SerialError::None:
        return {};
    case SerialError::NotFound:
        return head + QStringLiteral("there is no such device. Check that the programmer board is plugged in.");
    case SerialError::Busy:
        return head + QStringLiteral("it is already open in another program.");
    case SerialError::Permission:
        // A device that is gone by the time it is looked up gets the same message as NotFound.
        if (!access.exists)
            return head + QStringLiteral("there is no such device. Check that the programmer board is plugged in.");
        // The device lets us in, so the refusal was the lock another
        // program holds on it.
        if (access.accessible)
            return head + QStringLiteral("another program is using it (the port is locked).");
        // The checks run from the most specific cause to the least. Example: the device is owned
        // by "dialout" with group rw, and the user is listed there but not in this process's
        // groups. Then in_group_now is false and listed_in_group is true, so the user is told to
        // log out and in again.
        if (access.owner_group.isEmpty())
            return head + QStringLiteral("access is denied. Another program may have it open.");
        if (!access.group_may_use)
            return head + QStringLiteral("permission denied. Only its owner may use it; ask the administrator "
                                         "for read and write access.");
        if (access.in_group_now)
            return head + QStringLiteral("permission denied, although user \"%1\" is in the group \"%2\" that "
                                         "owns it. Ask the administrator to check the device's access rules.")
                              .arg(access.user, access.owner_group);
        if (access.listed_in_group)
            return head + QStringLiteral("permission denied. User \"%1\" is in the group \"%2\" that owns it, but "
                                         "this session started before that: log out and in again.")
                              .arg(access.user, access.owner_group);
        return head + QStringLiteral("permission denied. The device belongs to the group \"%1\" and user \"%2\" "
                                     "is not a member. Add the user with \"sudo usermod -aG %1 %2\", then log out "
                                     "and in again.")
                          .arg(access.owner_group, access.user);
    case SerialError::Io:
    case SerialError::NotOpen:
    case SerialError::Unsupported:
        break;
    }
    // Io, NotOpen and Unsupported have no message of their own. They show the port's own text, or
    // a general sentence when that text is empty.
    return head + (detail.isEmpty() ? QStringLiteral("the device reported an error.") : detail);
}

} // namespace meridia
