# Build settings shared by every target: link kestrova_options and nothing
# else needs to repeat them.
option(KESTROVA_WERROR "Treat warnings as errors" OFF)
option(KESTROVA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(kestrova_options INTERFACE)
# One include root: includes name their layer ("core/Settings.h").
target_include_directories(kestrova_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(kestrova_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(KESTROVA_WERROR)
  target_compile_options(kestrova_options INTERFACE -Werror)
endif()
target_compile_definitions(kestrova_options INTERFACE
  QT_DISABLE_DEPRECATED_BEFORE=0x050F00
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER
  QT_STRICT_ITERATORS)
if(KESTROVA_SANITIZE)
  target_compile_options(kestrova_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kestrova_options INTERFACE -fsanitize=address,undefined)
endif()
