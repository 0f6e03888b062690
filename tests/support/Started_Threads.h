// Waits until every thread the program has started has got going. A Wine
// process that ends while one of its threads is still starting can crash
// in Wine itself (a segmentation fault at exit). GoogleTest starts such a
// thread in every test program on Windows, to watch the main one, and a
// test of a millisecond is over before a busy machine has run it.
#ifndef TARVOSS_TESTS_SUPPORT_STARTED_THREADS_H
#define TARVOSS_TESTS_SUPPORT_STARTED_THREADS_H

// Does nothing off Windows; on Windows waits five seconds at most.
void Wait_For_Started_Threads();

#endif
