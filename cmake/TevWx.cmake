# tev_wx: the wxWidgets libraries that the GUI modules and programs link
# (GTK build, with the HTML window). Their headers are system headers here,
# so the toolkit's own warnings do not count against ours.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS html core base)
add_library(tev_wx INTERFACE)
target_include_directories(tev_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(tev_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(tev_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(tev_wx INTERFACE ${wxWidgets_LIBRARIES})

# tev_wx_image: the toolkit's base and core libraries alone, for headless code
# that keeps pictures as wxImage (the planner's model) and opens no window.
set(TEV_WX_IMAGE_LIBRARIES ${wxWidgets_LIBRARIES})
list(FILTER TEV_WX_IMAGE_LIBRARIES EXCLUDE REGEX "_html-")
add_library(tev_wx_image INTERFACE)
target_include_directories(tev_wx_image SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(tev_wx_image INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(tev_wx_image INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(tev_wx_image INTERFACE ${TEV_WX_IMAGE_LIBRARIES})

# tev_wx_aui: the toolkit's docking panes as well, for the programs with a
# docking layout.
find_library(TEV_WX_AUI_LIBRARY NAMES wx_gtk3u_aui-3.2 REQUIRED)
add_library(tev_wx_aui INTERFACE)
target_link_libraries(tev_wx_aui INTERFACE tev_wx ${TEV_WX_AUI_LIBRARY})

# tev_toolkit_program(<target>): for the programs' start. Each of the some
# 40,000 symbol bindings a window program makes at start (its own and the
# toolkit libraries') searches the loaded libraries in order until one defines
# the symbol, and the toolkit's libraries come late in that order unless
# named first. Naming the ones that define most of those symbols first puts
# them at the front of the search. A symbol binds to the same definition but
# where two libraries hold copies of one thing (the C library's math helpers
# beside the maths library's, the toolkit's shared type information in more
# than one of its libraries). Left out under the sanitizers, whose runtime
# must come first, and where one of the libraries is missing.
set(TEV_TOOLKIT_LOOKUP_ORDER)
foreach(soname libwx_gtk3u_core-3.2.so.0 libc.so.6 libepoxy.so.0 libwx_baseu-3.2.so.0 libglib-2.0.so.0
               libstdc++.so.6 libgtk-3.so.0 libgobject-2.0.so.0 libgdk-3.so.0 libgio-2.0.so.0 libX11.so.6
               libcairo.so.2 libpango-1.0.so.0 libharfbuzz.so.0)
  string(MAKE_C_IDENTIFIER "TEV_LOOKUP_${soname}" variable)
  find_library(${variable} NAMES ${soname} NO_CACHE)
  if(NOT ${variable})
    set(TEV_TOOLKIT_LOOKUP_ORDER)
    break()
  endif()
  list(APPEND TEV_TOOLKIT_LOOKUP_ORDER ${${variable}})
endforeach()

function(tev_toolkit_program target)
  if(TEV_TOOLKIT_LOOKUP_ORDER AND NOT TEV_SANITIZE AND NOT TEV_TSAN AND NOT TEV_FUZZ)
    target_link_options(${target} PRIVATE LINKER:--no-as-needed ${TEV_TOOLKIT_LOOKUP_ORDER})
  endif()
endfunction()
