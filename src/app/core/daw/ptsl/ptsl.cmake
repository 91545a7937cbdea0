# The Pro Tools scripting envelope: generated from ptsl_envelope.proto into
# the build tree (never into src/, so the source glob does not see it) and
# compiled into App, which the tests' fake Pro Tools links as well.
find_package(Protobuf REQUIRED)
find_package(gRPC CONFIG REQUIRED)

set(PTSL_PROTO ${CMAKE_CURRENT_LIST_DIR}/ptsl_envelope.proto)
set(PTSL_GEN_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/ptsl)
set(PTSL_GEN_SOURCES
  ${PTSL_GEN_DIR}/ptsl_envelope.pb.cc ${PTSL_GEN_DIR}/ptsl_envelope.pb.h
  ${PTSL_GEN_DIR}/ptsl_envelope.grpc.pb.cc ${PTSL_GEN_DIR}/ptsl_envelope.grpc.pb.h)

add_custom_command(
  OUTPUT ${PTSL_GEN_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PTSL_GEN_DIR}
  COMMAND protobuf::protoc
    --proto_path=${CMAKE_CURRENT_LIST_DIR}
    --cpp_out=${PTSL_GEN_DIR}
    --grpc_out=${PTSL_GEN_DIR}
    --plugin=protoc-gen-grpc=$<TARGET_FILE:gRPC::grpc_cpp_plugin>
    ${PTSL_PROTO}
  DEPENDS ${PTSL_PROTO}
  COMMENT "Generating the PTSL envelope")

target_sources(App PRIVATE ${PTSL_GEN_SOURCES})
set_source_files_properties(${PTSL_GEN_SOURCES} PROPERTIES
  SKIP_PRECOMPILE_HEADERS ON SKIP_AUTOMOC ON SKIP_UNITY_BUILD_INCLUSION ON)
target_include_directories(App PUBLIC ${PTSL_GEN_DIR})
target_link_libraries(App PUBLIC protobuf::libprotobuf gRPC::grpc++)
