# Rebuilds a resource of our own (the sample design, the chime, the icons) with its generator and
# checks it matches the committed file. ARGS, when given, go before the output path.
execute_process(COMMAND ${GENERATOR} ${ARGS} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the generator failed: ${status}")
endif()
file(SHA256 ${OUTPUT} made)
file(SHA256 ${EXPECTED} committed)
if(NOT made STREQUAL committed)
    message(FATAL_ERROR "the generator's output differs from ${EXPECTED}")
endif()
