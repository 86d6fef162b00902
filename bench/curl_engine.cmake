qx_bench(curl_engine LIBS qx_curl_engine)
