// The stores flush every file they write to the disk; for the fuzzer, whose
// files are thrown away after each input, that only costs time. This
// definition takes the place of the C library's in the fuzz targets.
extern "C" int fsync(int)
{
    return 0;
}
