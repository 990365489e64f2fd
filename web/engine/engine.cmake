# Included by the main CMakeLists.txt in the WebAssembly build: relinks the
# engine when its JavaScript side changes, and puts ring.js, which the
# engine's start-up and worker load, beside quillfeint.js, in
# QF_WEB_OUTPUT_DIR (`make web` makes that build-web/, the page's folder).
set(QF_WEB_OUTPUT_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where quillfeint.js, .wasm and ring.js go")
set_target_properties(quillfeint PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QF_WEB_OUTPUT_DIR})
# The build without SIMD128 goes beside the other under a name of its own.
if(NOT QF_WEB_SIMD)
  set_target_properties(quillfeint PROPERTIES OUTPUT_NAME quillfeint-nosimd)
endif()
set(qf_web_js ${CMAKE_CURRENT_LIST_DIR}/input-library.js ${CMAKE_CURRENT_LIST_DIR}/threads-library.js
              ${CMAKE_CURRENT_LIST_DIR}/files-library.js ${CMAKE_CURRENT_LIST_DIR}/pre.js)
set_target_properties(quillfeint PROPERTIES LINK_DEPENDS "${qf_web_js}")
# The hash table is allocated at run time: memory grows up to wasm32's 4 GB.
# The program's exit status is main's, under node too, where the host's
# files are reached through emscripten's NODEFS (pre.js mounts them).
# Helper threads are workers that must exist before the engine's thread
# blocks in a search or in its input: a pool of one per core (or of
# Module.qfThreadPool, which the page may set), loaded before main runs;
# Threads goes no higher (threads-library.js).
# Each thread gets the main thread's stack size, as the search needs.
target_link_options(quillfeint PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sENVIRONMENT=node,worker -sEXIT_RUNTIME=1 -lnodefs.js
  -Wno-pthreads-mem-growth -sDEFAULT_PTHREAD_STACK_SIZE=5242880
  "-sPTHREAD_POOL_SIZE=(Module.qfThreadPool||(typeof navigator=='object'&&navigator.hardwareConcurrency)||require('os').cpus().length)"
  "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/input-library.js"
  "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/threads-library.js"
  "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/files-library.js"
  "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/pre.js")
add_custom_command(TARGET quillfeint POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/ring.js
          $<TARGET_FILE_DIR:quillfeint>/ring.js)
