add_library(tarvoss_warnings INTERFACE)
target_compile_options(tarvoss_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
if(TARVOSS_WERROR)
    target_compile_options(tarvoss_warnings INTERFACE -Werror)
endif()
