// Writes "score.dat" with empty records through the scorer itself.
#include "EmptyRecords.h"

#include "base/G_Basic.h"
#include "host/VirtualHost.h"
#include "score/clsScore.h"

void WriteEmptyRecords(const std::filesystem::path& folder) {
    VirtualHost host(folder.string() + "/");
    const G_Basic::HostScope scope(host);
    clsScore().SaveScore((folder / "score.dat").string());
}
