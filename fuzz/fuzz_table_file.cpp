// A ".tbl" file of any length and content, through the loader the window's
// "Open" and the start-up load use, and through the image check that any
// other source of a whole table shares.
#include "fuzz_support.h"
#include "table/factory.h"
#include "table/table_file.h"

using namespace meridia;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzz::scratch_path("table.tbl");
    fuzz::write_file(path, data, size);

    const TableFileLoad loaded = load_table_file(path);
    FUZZ_CHECK(loaded.status != TableFileLoad::Status::Missing);
    FUZZ_CHECK(loaded.table.has_value() == (loaded.status == TableFileLoad::Status::Ok));

    // What the file says, as the loader must have taken it: the first 4096
    // bytes, zeros after a short file's end.
    PagerTable image;
    image.fill(0x00);
    for (size_t i = 0; i < size && i < size_t(PagerTable::size); ++i)
        image.set(int(i), data[i]);

    const TableFileLoad checked = check_table_image(path, image);
    FUZZ_CHECK(checked.status == loaded.status);
    FUZZ_CHECK(checked.message == loaded.message);

    if (loaded.status == TableFileLoad::Status::Ok) {
        FUZZ_CHECK(*loaded.table == image);
        FUZZ_CHECK(loaded.message.isEmpty());
        // A file too short to hold the whole model text cannot pass.
        FUZZ_CHECK(size >= size_t(model_text_address + 12));
        for (int i = 0; i < 6; ++i)
            FUZZ_CHECK(image.at(model_text_address + i) == uint8_t(model_text[i]));
    } else {
        // Every refusal of a file that exists is worded for the user.
        FUZZ_CHECK(!loaded.message.isEmpty());
    }
    return 0;
}
