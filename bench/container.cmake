qx_bench(container LIBS qx_container)
