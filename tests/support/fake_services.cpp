/*
 * Answers D-Bus calls from scripted state and notes what was asked, so a test can set up a player
 * and then check the requests. Calls reach the state through with(), which holds the mutex while
 * its function runs. That mutex is not recursive, so nothing called inside with() may call with()
 * again. FakeAudacious can also act out a transport with delays, while the MPRIS adaptors share
 * their parent's state and mostly just store requests. Entries are spread over parallel lists,
 * which must grow and shrink together.
 */
#include "support/fake_services.h"

#include <QDBusMetaType>
#include <QTimer>

namespace testing_support {

// Takes no lock itself, so it must be called from inside with().
void FakeAudacious::record(const char *call)
{
    state_.calls.append(QString::fromLatin1(call));
}

QString FakeAudacious::Status()
{
    return with([](AudaciousState &s) { return s.status; });
}

uint FakeAudacious::Time()
{
    return with([](AudaciousState &s) { return s.time; });
}

uint FakeAudacious::Position()
{
    return with([](AudaciousState &s) { return s.position; });
}

int FakeAudacious::Length()
{
    return with([](AudaciousState &s) { return int(s.uris.size()); });
}

QString FakeAudacious::SongFilename(uint pos)
{
    // A position past the end gives an empty text rather than an error, as value() does for the
    // title and length too.
    return with([pos](AudaciousState &s) { return s.uris.value(pos); });
}

QString FakeAudacious::SongTitle(uint pos)
{
    return with([pos](AudaciousState &s) { return s.titles.value(pos); });
}

int FakeAudacious::SongLength(uint pos)
{
    return with([pos](AudaciousState &s) { return s.seconds.value(pos); });
}

QDBusVariant FakeAudacious::SongTuple(uint pos, const QString &field)
{
    return with([pos, &field](AudaciousState &s) {
        // As Audacious answers: the length in milliseconds, an empty text when the file could not be read.
        if (field != QLatin1String("length") || s.undecodable.contains(s.uris.value(pos)))
            return QDBusVariant(QString());
        // An entry of 180 seconds answers 180000.
        return QDBusVariant(s.seconds.value(pos) * 1000);
    });
}

void FakeAudacious::Delete(uint pos)
{
    with([this, pos](AudaciousState &s) {
        record("Delete");
        // A position past the end is still recorded as a call but removes nothing.
        if (pos >= uint(s.uris.size()))
            return;
        s.uris.removeAt(pos);
        s.titles.removeAt(pos);
        s.seconds.removeAt(pos);
    });
}

int FakeAudacious::GetActivePlaylist()
{
    return with([](AudaciousState &s) { return s.active; });
}

void FakeAudacious::Jump(uint pos)
{
    with([this, pos](AudaciousState &s) {
        record("Jump");
        s.position = pos;
    });
}

void FakeAudacious::Seek(uint ms)
{
    with([ms](AudaciousState &s) {
        s.seeks.append(ms);
        // With startMs at 300, a seek 120 ms after a start from stopped is lost and one after 350
        // ms is taken; when not playing, every seek is lost. With startMs at -1 none is. If the
        // test set "playing" itself, the timer never ran and the seek is taken.
        const bool lost = s.startMs >= 0
                          && (s.status != QLatin1String("playing") || (s.started.isValid() && s.started.elapsed() < s.startMs));
        if (lost)
            return;
        s.seek = ms;
        s.time = ms;
    });
}

void FakeAudacious::Add(const QString &file)
{
    const int delay = with([this](AudaciousState &s) {
        record("Add");
        return s.addDelayMs;
    });
    if (delay < 0)
        return;
    // Even a delay of 0 runs from the event loop after this call has returned, so the caller gets
    // its answer before the entry is listed. The timer takes the lock anew, and it is dropped if
    // the object is destroyed first.
    QTimer::singleShot(delay, this, [this, file] {
        with([&file](AudaciousState &s) {
            s.uris.append(file);
            s.titles.append(QStringLiteral("added"));
            s.seconds.append(s.lengthOf.value(file, 0));
        });
    });
}

void FakeAudacious::Play()
{
    with([this](AudaciousState &s) {
        record("Play");
        if (s.startMs < 0 || s.status == QLatin1String("playing"))
            return;
        // Resuming from a pause keeps the time and does not open a new period of lost seeks.
        if (s.status == QLatin1String("stopped")) {
            s.time = 0;
            s.started.start();
        }
        s.status = QStringLiteral("playing");
    });
}

void FakeAudacious::Pause() { with([this](AudaciousState &) { record("Pause"); }); }

void FakeAudacious::Stop()
{
    with([this](AudaciousState &s) {
        record("Stop");
        if (s.startMs < 0)
            return;
        s.status = QStringLiteral("stopped");
        s.time = 0;
    });
}
void FakeAudacious::Advance() { with([this](AudaciousState &) { record("Advance"); }); }
void FakeAudacious::Reverse() { with([this](AudaciousState &) { record("Reverse"); }); }

void FakeAudacious::ToggleShuffle()
{
    with([](AudaciousState &s) { s.shuffle = !s.shuffle; });
}

FakeMpris::FakeMpris(bool trackList) : trackList_(trackList)
{
    // Qt D-Bus can send this list type, the answer of GetTracksMetadata, only once it is
    // registered.
    qDBusRegisterMetaType<QList<QVariantMap>>();
    // The adaptors are children of this object, which deletes them. Without the third one, the
    // track list interface is missing from the bus altogether.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    if (trackList)
        new MprisTrackListAdaptor(this);
}

// Reads the state without locking, so callers must already be inside with().
QVariantMap FakeMpris::metadataOf(int index) const
{
    return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(state_.ids.value(index)))},
            {QStringLiteral("xesam:url"), state_.urls.value(index)},
            {QStringLiteral("xesam:title"), state_.titles.value(index)},
            {QStringLiteral("mpris:length"), state_.lengthsUs.value(index)}};
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return p_->with([](MprisState &s) { return s.status; });
}

qlonglong MprisPlayerAdaptor::position() const
{
    return p_->with([](MprisState &s) { return s.positionUs; });
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return p_->with([this](MprisState &s) {
        const int index = int(s.ids.indexOf(s.currentId));
        // A currentId that is not among the ids gives an empty map, as when no track is current.
        return index < 0 ? QVariantMap() : p_->metadataOf(index);
    });
}

bool MprisPlayerAdaptor::shuffle() const
{
    return p_->with([](MprisState &s) { return s.shuffle; });
}

void MprisPlayerAdaptor::setShuffle(bool on)
{
    p_->with([on](MprisState &s) { s.shuffle = on; });
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &track, qlonglong us)
{
    // Only the request is kept; positionUs stays as the test set it.
    p_->with([&](MprisState &s) {
        s.setPositionId = track.path();
        s.setPositionUs = us;
    });
}

void MprisPlayerAdaptor::record(const char *call)
{
    // Unlike the record of FakeAudacious, this one takes the lock itself and must be called
    // outside with().
    p_->with([call](MprisState &s) { s.calls.append(QString::fromLatin1(call)); });
}

QList<QDBusObjectPath> MprisTrackListAdaptor::tracks() const
{
    return p_->with([](MprisState &s) {
        QList<QDBusObjectPath> out;
        for (const QString &id : std::as_const(s.ids))
            out.append(QDBusObjectPath(id));
        return out;
    });
}

QList<QVariantMap> MprisTrackListAdaptor::GetTracksMetadata(const QList<QDBusObjectPath> &ids)
{
    return p_->with([this, &ids](MprisState &s) {
        QList<QVariantMap> out;
        for (const QDBusObjectPath &id : ids) {
            const int index = int(s.ids.indexOf(id.path()));
            // Unknown ids are skipped, so the answer follows the order asked for but can be
            // shorter than the request.
            if (index >= 0)
                out.append(p_->metadataOf(index));
        }
        return out;
    });
}

void MprisTrackListAdaptor::AddTrack(const QString &uri, const QDBusObjectPath &after, bool setCurrent)
{
    p_->with([&](MprisState &s) {
        s.added.append(uri + u' ' + after.path() + u' ' + (setCurrent ? u'1' : u'0'));
        // The id comes from the count before adding: with two tracks listed, the new one is
        // /track/2. It goes to the end whatever `after` says, and setCurrent is noted but does not
        // change currentId.
        s.ids.append(QStringLiteral("/track/%1").arg(s.ids.size()));
        s.urls.append(uri);
        s.titles.append(QStringLiteral("added"));
        s.lengthsUs.append(0);
    });
}

void MprisTrackListAdaptor::GoTo(const QDBusObjectPath &id)
{
    // Notes the wanted track; currentId does not move, so the metadata stays that of the old one.
    p_->with([&id](MprisState &s) { s.goTo = id.path(); });
}

} // namespace testing_support
