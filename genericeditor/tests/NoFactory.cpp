// A library with an add-on's file name but without the factory export.
extern "C" __attribute__((visibility("default"))) int vela_not_an_addon()
{
    return 1;
}
