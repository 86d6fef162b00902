qx_bench(thread_pool LIBS qx_base)
