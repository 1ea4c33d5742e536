// A library that tests load from a folder of their own, so that help documents can lie beside it.
extern "C" __attribute__((visibility("default"))) int velaHelpModuleAnchor()
{
    return 1;
}
