#pragma once
// Fake players for the D-Bus tests: Audacious's own interface and an MPRIS2
// player, each with a scripted state the test sets and reads under a lock.
#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace testing_support {

struct AudaciousState {
    QString status = QStringLiteral("stopped");
    uint time = 0;
    QStringList uris;
    QStringList titles;
    QList<int> seconds;
    uint position = 0xFFFFFFFFu;
    int active = 0;
    bool shuffle = false;
    qint64 seek = -1;
    QList<qint64> seeks; // every seek, in order, taken or not
    // A player whose transport moves its status: Stop stops it (time 0),
    // Play plays it, and for `startMs` after a start from stopped it loses
    // the seeks it is asked for, as a player still opening its song does.
    // -1: the transport leaves the status as the test set it.
    int startMs = -1;
    QElapsedTimer started;
    // Audacious lists an added file a moment after it answers; -1 never.
    int addDelayMs = 0;
    // The length Audacious finds for an added file, by the address it was
    // given; 0 (not known yet) for others.
    QHash<QString, int> lengthOf;
    // Addresses of files Audacious lists but cannot decode: their entries have no length.
    QStringList undecodable;
    QStringList calls;
};

class FakeAudacious : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.atheme.audacious")
public:
    template <typename F>
    auto with(F f)
    {
        QMutexLocker lock(&mutex_);
        return f(state_);
    }

public Q_SLOTS:
    QString Status();
    uint Time();
    uint Position();
    int Length();
    QString SongFilename(uint pos);
    QString SongTitle(uint pos);
    int SongLength(uint pos);
    QDBusVariant SongTuple(uint pos, const QString &field);
    void Delete(uint pos);
    int GetActivePlaylist();
    void Jump(uint pos);
    void Seek(uint ms);
    void Add(const QString &file);
    void Play();
    void Pause();
    void Stop();
    void Advance();
    void Reverse();
    void ToggleShuffle();

private:
    void record(const char *call);
    QMutex mutex_;
    AudaciousState state_;
};

struct MprisState {
    QString status = QStringLiteral("Stopped");
    qlonglong positionUs = 0;
    QString currentId;
    QStringList ids;
    QStringList urls;
    QStringList titles;
    QList<qlonglong> lengthsUs;
    bool shuffle = false;
    QString setPositionId;
    qlonglong setPositionUs = -1;
    QString goTo;
    QStringList added;  // "uri after setCurrent"
    QStringList calls;
};

class FakeMpris : public QObject {
    Q_OBJECT
public:
    explicit FakeMpris(bool trackList);

    template <typename F>
    auto with(F f)
    {
        QMutexLocker lock(&mutex_);
        return f(state_);
    }

    QMutex mutex_;
    MprisState state_;
    const bool trackList_;
    QVariantMap metadataOf(int index) const;
};

class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
public:
    explicit MprisRootAdaptor(FakeMpris *parent) : QDBusAbstractAdaptor(parent), p_(parent) {}
    bool hasTrackList() const { return p_->trackList_; }
    QString identity() const { return QStringLiteral("Fake"); }

private:
    FakeMpris *p_;
};

class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
public:
    explicit MprisPlayerAdaptor(FakeMpris *parent) : QDBusAbstractAdaptor(parent), p_(parent) {}
    QString playbackStatus() const;
    qlonglong position() const;
    QVariantMap metadata() const;
    bool shuffle() const;
    void setShuffle(bool on);

public Q_SLOTS:
    void Play() { record("Play"); }
    void Pause() { record("Pause"); }
    void Stop() { record("Stop"); }
    void Next() { record("Next"); }
    void Previous() { record("Previous"); }
    void SetPosition(const QDBusObjectPath &track, qlonglong us);

private:
    void record(const char *call);
    FakeMpris *p_;
};

class MprisTrackListAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.TrackList")
    Q_PROPERTY(QList<QDBusObjectPath> Tracks READ tracks)
public:
    explicit MprisTrackListAdaptor(FakeMpris *parent) : QDBusAbstractAdaptor(parent), p_(parent) {}
    QList<QDBusObjectPath> tracks() const;

public Q_SLOTS:
    QList<QVariantMap> GetTracksMetadata(const QList<QDBusObjectPath> &ids);
    void AddTrack(const QString &uri, const QDBusObjectPath &after, bool setCurrent);
    void GoTo(const QDBusObjectPath &id);

private:
    FakeMpris *p_;
};

} // namespace testing_support
