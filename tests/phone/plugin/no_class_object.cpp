// A shared object that loads but exports no class object: registering it as a plug-in must fail.
extern "C" __attribute__((visibility("default"))) int NotAServer() { return 0; }
