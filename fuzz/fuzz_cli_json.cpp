// A table document of any bytes, through meridia-cli's JSON import. Besides
// surviving it, the import keeps the export's promise: a table it produced
// comes back byte for byte through export and import. The input, taken as
// a table image, must round-trip the same way, whatever its bytes.
#include "fuzz_support.h"

#include "cli/table_json.h"
#include "core/messages.h"

#include <QCoreApplication>

using namespace meridia;

namespace {

void round_trip(const PagerTable& t)
{
    RecordingMessages messages;
    const cli::JsonImport back = cli::import_table_json(cli::export_table_json(t), messages);
    if (back.status != cli::JsonImport::Status::Ok)
        std::fprintf(stderr, "re-import: %s\n", qPrintable(back.error));
    FUZZ_CHECK(back.status == cli::JsonImport::Status::Ok);
    FUZZ_CHECK(back.table == t);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecordingMessages messages;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const cli::JsonImport imported = cli::import_table_json(text, messages);
    if (imported.status == cli::JsonImport::Status::Ok)
        round_trip(imported.table);
    else
        FUZZ_CHECK(!imported.error.isEmpty());

    // The same bytes as an image: every table has a document.
    if (size > 0 && data[0] == '{')
        return 0; // a document; its bytes as a table say nothing new
    PagerTable image;
    image.fill(0xFF);
    for (size_t i = 0; i < size && i < size_t(PagerTable::size); ++i)
        image.set(int(i), data[i]);
    round_trip(image);
    return 0;
}
