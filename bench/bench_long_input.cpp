// Input whose size once made the cost grow faster than it: a playlist with one
// very long line (parsed and passed over), and a version history full of "<("
// that no ")>" closes (filled into the history window's document). Each is
// timed at several sizes; linear work takes time in proportion to the size
// (the figure per megabyte stays level).
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include "catalogue/m3u_reader.h"
#include "shell/ui/frmHistory.h"
#include "support/application_main.h"

namespace {

void BM_PlaylistWithOneLongLine(benchmark::State &state)
{
    const qsizetype bytes = state.range(0) * 1024 * 1024;
    const QByteArray playlist = "#EXTM3U\r\n#EXTINF:1,Title\r\n/" + QByteArray(bytes, 'x') + ".mp3\r\n/music/a.mp3\r\n";
    for (auto _ : state) {
        const QList<PlaylistEntry> entries = ParsePlaylist(playlist, QStringLiteral("/lists/list.m3u"));
        benchmark::DoNotOptimize(entries.size());
    }
    state.SetBytesProcessed(state.iterations() * playlist.size());
}
BENCHMARK(BM_PlaylistWithOneLongLine)->Arg(1)->Arg(4)->Arg(16)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_HistoryFullOfMarkerOpenings(benchmark::State &state)
{
    // Lines of 500 characters, as long as a history's, every one "<(".
    const qsizetype lines = state.range(0) * 1024 / 500;
    QString built;
    for (qsizetype i = 0; i < lines; ++i)
        built += QStringLiteral("<(").repeated(249) + u'\r';
    built += QStringLiteral("<(New)> the only marker");
    const ImageList pictures = HistoryPictures();
    for (auto _ : state) {
        QTextDocument document;
        FillHistoryDocument(document, built, pictures);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * built.size() * 2);
}
BENCHMARK(BM_HistoryFullOfMarkerOpenings)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
