-- Loaded by the tests of Neovim's own language client (dofile): the
-- checks they make and the end of a run. Each failed check is one line of
-- the file KBC_RESULT names; the file is empty when all pass.
local client = { failures = {} }

function client.check(what, expected, actual)
  if expected ~= actual then
    table.insert(client.failures, what .. ': expected ' .. vim.inspect(expected) .. ', got ' .. vim.inspect(actual))
  end
end

-- The server's answer to `method` about the current buffer, and its error.
function client.request(method, params)
  params.textDocument = { uri = vim.uri_from_bufnr(0) }
  local answers = vim.lsp.buf_request_sync(0, method, params, 10000) or {}
  for _, answer in pairs(answers) do
    return answer.result, answer.error
  end
end

-- Writes the failed checks, stops the servers and quits.
function client.finish()
  vim.fn.writefile(client.failures, os.getenv('KBC_RESULT'))
  for _, c in pairs(vim.lsp.get_active_clients()) do c.stop() end
  vim.wait(2000, function() return #vim.lsp.get_active_clients() == 0 end, 50)
  vim.cmd('qall!')
end

return client
