// Every catalogue method against a real HTTP server: the verb, the address and the body that
// arrive, for each family and each special rule.
import { Blob as NodeBlob, File as NodeFile } from 'node:buffer';
import { afterAll, beforeAll, beforeEach, describe, expect, expectTypeOf, it } from 'vitest';
import { startRecordingServer, type RecordingServer, type SeenRequest } from '../http/recording-server.ts';
import { setServerAddress } from '../http/request.ts';
import { prefs } from '../prefs/preferences.ts';
import { api, callFamilies, type Api } from './catalogue.ts';

// The whole catalogue, by name. A missing or misspelt method fails the first test.
const NAMES = `
info signUp signIn oauthStart oauthRedeem continueWithEmail signInWithCode openLink linkAbout joinFromInvite
redeemHandoff signOut sendSignInLink
me changeProfile changePassword changePreferences changeEmail sendConfirmLink sendChangeLinkAgain sendConfirmCode
signIns endSignIn apiTokens makeApiToken removeApiToken passkeys passkeyOptions addPasskey removePasskey notices
changeNotices handoff registerDevice forgetDevice
createWorkspace members addMember invites withdrawInvite sendInviteAgain inviteLink projects projectSummaries
createProject startDraft find workspaceUsage branchDore pullChecks
eventsBefore eventsAfter postNote updateProject setProjectStatus draft saveDraft deleteDraft createFromDraft
projectPeople addProjectPerson removeProjectPerson environment changeEnvironment
threads thread startThread reply editMessage deleteMessage react resolveThread threadToTask readEverything
readThread searchThreads projectMentions setMention
inbox done inboxFilter setInboxFilter workspaceMentions
tasks task createTask taskAction blockTask labels createLabel taskViews saveTaskView changeTaskView deleteTaskView
uploadTaskFile taskFile dropTaskFile bugReport bugRecording taskNotes addTaskNote taskNoteFile reportBug bugsOnPage
pageLinks linkPage
references referenceChoices addLink readLink shareReference deleteReference fileReference referenceComments
commentOnReference referenceToMemory canvasActivity
conversations openConversation conversation sendDirect editDirect deleteDirect reactDirect madeFrom readDirect
unreadDirect muteDirect uploadDirect directFile dropDirectFile
machines teamMachines machineActivity runnerInstaller mailInstaller newJoinToken newTeamJoinToken changeTeamMachine
removeTeamMachine renameMachine removeMachine checkAgent addAgent changeAgent recheckAgent removeAgent lookForAgents
sharedFiles sharedBranches
sessions recentSessions sessionTemplates saveSessionTemplate changeSessionTemplate deleteSessionTemplate startSession
session sessionEventsBefore prompt queue sendQueuedNow coordinatorAnswer answer setAgentOption setAudience renameSession sessionFiles
cancel endSession continueSession discardSession pullWatch stopWatching watchMore sessionBranch mergeSession
sessionSecretRequests
review reviewViewed reviewComment reviewResolve askForChanges askForPullRequest
reports report postReport declineProposal keepDecision sendMemory decisions recordDecision memory writeMemory
editMemory reviewMemory instructions setInstructions agentContext changelog editChangelog publishChangelog
searchRecord recordCounts exportRecord
secrets setSecret deleteSecret importSecrets setProdLock lockSecret approveSecrets closeSecretRequest githubHooks
githubHook setUpGithubHook githubHookDetails removeGithubHook serviceHooks setUpServiceHook setServiceSecret
removeServiceHook
bots botIdeas createBot changeBot deleteBot botRuns botLogs messageBot runBotNow
browserRequest approveBrowser browsersConnected browserSites setBrowserSite
`
  .trim()
  .split(/\s+/);

let server: RecordingServer;
let base: string;
let seen: SeenRequest[];

beforeAll(async () => {
  server = await startRecordingServer({
    status: 200,
    body: '{"ok":true}',
    headers: { 'Content-Type': 'application/json', 'Content-Disposition': 'attachment; filename="record.zip"' },
  });
  base = server.base;
  seen = server.seen;
});

afterAll(() => server.close());

beforeEach(() => {
  seen.length = 0;
  localStorage.clear();
  prefs.setToken('tok');
  setServerAddress(base);
});

const W = 'w1';
const P = 'p1';
const S = 's1';
const C = 'c1';
const M = 'm1';
const offset = -new Date().getTimezoneOffset();
const passkey = { id: 'cred', response: { signature: 'sig' } };

/** A raw body: its bytes and media type. */
interface Raw {
  raw: string;
  type: string;
}

const bot = {
  name: 'Triage',
  job: 'Sort new bugs',
  agent: 'claude',
  machine_id: 'm1',
  folder: '/src',
  audience: 'project',
  on_message: true,
  schedule: null,
  label_on: null,
  label_id: null,
  max_runs: 3,
  then_agent: null,
  may_do: ['label'],
  model: null,
  budget_cents: 500,
  pull_request: { on: false, branches: [], skip_drafts: true, on_push: false },
};

type Row = [name: string, call: (a: Api) => unknown, verb: string, url: string, body?: unknown];

// prettier-ignore
const rows: Row[] = [
  // Server and sign-in
  ['info', (a) => a.info(), 'GET', '/v1/info'],
  ['signUp', (a) => a.signUp({ email: 'a@b.c', password: 'pw', display_name: 'Ann' }), 'POST', '/v1/auth/sign-up', { email: 'a@b.c', password: 'pw', display_name: 'Ann', workspace_name: null, invite_token: null }],
  ['signUp', (a) => a.signUp({ email: 'a@b.c', password: 'pw', display_name: 'Ann', invite_token: 'inv' }), 'POST', '/v1/auth/sign-up', { email: 'a@b.c', password: 'pw', display_name: 'Ann', workspace_name: null, invite_token: 'inv' }],
  ['signIn', (a) => a.signIn('a@b.c', 'pw'), 'POST', '/v1/auth/sign-in', { email: 'a@b.c', password: 'pw' }],
  ['oauthRedeem', (a) => a.oauthRedeem('xyz'), 'POST', '/v1/auth/oauth/redeem', { code: 'xyz' }],
  ['continueWithEmail', (a) => a.continueWithEmail('a@b.c'), 'POST', '/v1/auth/email', { email: 'a@b.c' }],
  ['signInWithCode', (a) => a.signInWithCode('a@b.c', '123456'), 'POST', '/v1/auth/code', { email: 'a@b.c', code: '123456' }],
  ['openLink', (a) => a.openLink('lt'), 'POST', '/v1/auth/link', { token: 'lt', password: null }],
  ['openLink', (a) => a.openLink('lt', 'pw'), 'POST', '/v1/auth/link', { token: 'lt', password: 'pw' }],
  ['linkAbout', (a) => a.linkAbout('lt'), 'POST', '/v1/auth/link/about', { token: 'lt' }],
  ['joinFromInvite', (a) => a.joinFromInvite('inv', 'a@b.c', 'Ann'), 'POST', '/v1/auth/join', { invite_token: 'inv', email: 'a@b.c', display_name: 'Ann' }],
  ['redeemHandoff', (a) => a.redeemHandoff('h1'), 'POST', '/v1/auth/handoff', { code: 'h1' }],
  ['signOut', (a) => a.signOut(), 'POST', '/v1/auth/sign-out'],
  ['sendSignInLink', (a) => a.sendSignInLink({ email: 'a@b.c' }), 'POST', '/v1/auth/sign-in-link', { email: 'a@b.c' }],
  // The signed-in account
  ['me', (a) => a.me(), 'GET', '/v1/me'],
  ['changeProfile', (a) => a.changeProfile('Ann Lee'), 'PATCH', '/v1/me', { display_name: 'Ann Lee' }],
  ['changePassword', (a) => a.changePassword('', 'new-pw'), 'POST', '/v1/me/password', { current: '', new: 'new-pw' }],
  ['changePreferences', (a) => a.changePreferences(true), 'PATCH', '/v1/me/preferences', { hold_to_approve: true }],
  ['changeEmail', (a) => a.changeEmail('n@b.c', 'pw', '123456'), 'POST', '/v1/me/email', { email: 'n@b.c', password: 'pw', code: '123456' }],
  ['sendConfirmLink', (a) => a.sendConfirmLink(), 'POST', '/v1/me/email/confirm'],
  ['sendChangeLinkAgain', (a) => a.sendChangeLinkAgain(), 'POST', '/v1/me/email/again'],
  ['sendConfirmCode', (a) => a.sendConfirmCode(), 'POST', '/v1/me/confirm-code'],
  ['signIns', (a) => a.signIns(), 'GET', '/v1/me/sign-ins'],
  ['endSignIn', (a) => a.endSignIn('si1'), 'DELETE', '/v1/me/sign-ins/si1'],
  ['apiTokens', (a) => a.apiTokens(), 'GET', '/v1/me/api-tokens'],
  ['makeApiToken', (a) => a.makeApiToken({ name: 'ci', read_only: true, days: 30 }), 'POST', '/v1/me/api-tokens', { name: 'ci', read_only: true, days: 30 }],
  ['makeApiToken', (a) => a.makeApiToken({ name: 'forever', read_only: false }), 'POST', '/v1/me/api-tokens', { name: 'forever', read_only: false }],
  ['removeApiToken', (a) => a.removeApiToken('t1'), 'DELETE', '/v1/me/api-tokens/t1'],
  ['passkeys', (a) => a.passkeys(), 'GET', '/v1/me/passkeys'],
  ['passkeyOptions', (a) => a.passkeyOptions({ kind: 'add' }), 'POST', '/v1/me/passkeys/options', { action: { kind: 'add' } }],
  ['addPasskey', (a) => a.addPasskey({ challenge_id: 'ch', credential_id: 'cr', client_data_json: 'cd', attestation_object: 'ao', password: 'pw', code: '1' }), 'POST', '/v1/me/passkeys', { challenge_id: 'ch', credential_id: 'cr', client_data_json: 'cd', attestation_object: 'ao', password: 'pw', code: '1' }],
  ['removePasskey', (a) => a.removePasskey('pk1'), 'DELETE', '/v1/me/passkeys/pk1'],
  ['notices', (a) => a.notices(), 'GET', '/v1/me/notices'],
  ['changeNotices', (a) => a.changeNotices(['mentions', 'direct']), 'PUT', '/v1/me/notices', { email: ['mentions', 'direct'] }],
  ['handoff', (a) => a.handoff(), 'POST', '/v1/me/handoff'],
  ['registerDevice', (a) => a.registerDevice({ push: 'x' }), 'POST', '/v1/me/device', { push: 'x' }],
  ['forgetDevice', (a) => a.forgetDevice(), 'DELETE', '/v1/me/device'],
  // Workspaces and members
  ['createWorkspace', (a) => a.createWorkspace('Acme'), 'POST', '/v1/workspaces', { name: 'Acme' }],
  ['members', (a) => a.members(W), 'GET', '/v1/workspaces/w1/members'],
  ['addMember', (a) => a.addMember(W, 'a@b.c', 'member'), 'POST', '/v1/workspaces/w1/members', { email: 'a@b.c', role: 'member', project_id: null }],
  ['invites', (a) => a.invites(W), 'GET', '/v1/workspaces/w1/invites'],
  ['withdrawInvite', (a) => a.withdrawInvite(W, 'i1'), 'DELETE', '/v1/workspaces/w1/invites/i1'],
  ['sendInviteAgain', (a) => a.sendInviteAgain(W, 'i1'), 'POST', '/v1/workspaces/w1/invites/i1/send'],
  ['inviteLink', (a) => a.inviteLink(W, 'i1'), 'POST', '/v1/workspaces/w1/invites/i1/link'],
  ['projects', (a) => a.projects(W), 'GET', '/v1/workspaces/w1/projects'],
  ['projectSummaries', (a) => a.projectSummaries(W), 'GET', '/v1/workspaces/w1/project-summaries'],
  ['createProject', (a) => a.createProject(W, { name: 'Web', color: '#ff6a3d', repository: { machine_id: M, folder: '/src/web' }, open_to_workspace: true }), 'POST', '/v1/workspaces/w1/projects', { name: 'Web', key: null, color: '#ff6a3d', goal: null, repository: { machine_id: 'm1', folder: '/src/web' }, open_to_workspace: true }],
  ['startDraft', (a) => a.startDraft(W, 'A shop'), 'POST', '/v1/workspaces/w1/drafts', { idea: 'A shop', name: null }],
  ['find', (a) => a.find(W, 'fix & ship/now?'), 'GET', '/v1/workspaces/w1/find?q=fix%20%26%20ship%2Fnow%3F'],
  ['workspaceUsage', (a) => a.workspaceUsage(W), 'GET', '/v1/workspaces/w1/usage'],
  ['branchDore', (a) => a.branchDore(W, 'dore/fix#1'), 'GET', '/v1/workspaces/w1/branches/dore?name=dore%2Ffix%231'],
  ['pullChecks', (a) => a.pullChecks(W, 'acme/web', 42), 'GET', '/v1/workspaces/w1/pulls/checks?repo=acme%2Fweb&number=42'],
  // Project record and events
  ['eventsBefore', (a) => a.eventsBefore(P), 'GET', '/v1/projects/p1/events?limit=100'],
  ['eventsBefore', (a) => a.eventsBefore(P, 250, 20), 'GET', '/v1/projects/p1/events?limit=20&before=250'],
  ['eventsAfter', (a) => a.eventsAfter(P, 12), 'GET', '/v1/projects/p1/events?after=12&limit=500'],
  ['eventsAfter', (a) => a.eventsAfter(P, 0, 50), 'GET', '/v1/projects/p1/events?after=0&limit=50'],
  ['postNote', (a) => a.postNote(P, 'hello'), 'POST', '/v1/projects/p1/notes', { text: 'hello' }],
  ['updateProject', (a) => a.updateProject(P, { key: 'WEB2', open_to_workspace: false }), 'PATCH', '/v1/projects/p1', { key: 'WEB2', open_to_workspace: false }],
  ['setProjectStatus', (a) => a.setProjectStatus(P, 'paused'), 'POST', '/v1/projects/p1/status', { status: 'paused' }],
  ['draft', (a) => a.draft(P), 'GET', '/v1/projects/p1/draft'],
  ['saveDraft', (a) => a.saveDraft(P, 'Shop', { goal: null }), 'PUT', '/v1/projects/p1/draft', { name: 'Shop', draft: { goal: null } }],
  ['deleteDraft', (a) => a.deleteDraft(P), 'DELETE', '/v1/projects/p1/draft'],
  ['createFromDraft', (a) => a.createFromDraft(P, null, true), 'POST', '/v1/projects/p1/draft/create', { repository: null, open_to_workspace: true }],
  ['projectPeople', (a) => a.projectPeople(P), 'GET', '/v1/projects/p1/people'],
  ['addProjectPerson', (a) => a.addProjectPerson(P, 'a@b.c'), 'POST', '/v1/projects/p1/people', { email: 'a@b.c', role: null }],
  ['addProjectPerson', (a) => a.addProjectPerson(P, 'a@b.c', 'admin'), 'POST', '/v1/projects/p1/people', { email: 'a@b.c', role: 'admin' }],
  ['removeProjectPerson', (a) => a.removeProjectPerson(P, 'u2'), 'DELETE', '/v1/projects/p1/people/u2'],
  ['environment', (a) => a.environment(P), 'GET', '/v1/projects/p1/environment'],
  ['changeEnvironment', (a) => a.changeEnvironment(P, { default_environment: 'preview' }), 'PATCH', '/v1/projects/p1/environment', { default_environment: 'preview' }],
  // Discuss threads
  ['threads', (a) => a.threads(P), 'GET', '/v1/projects/p1/threads'],
  ['thread', (a) => a.thread(P, 'th1'), 'GET', '/v1/projects/p1/threads/th1'],
  ['startThread', (a) => a.startThread(P, { title: 'Plan', body: 'Let us plan' }), 'POST', '/v1/projects/p1/threads', { title: 'Plan', body: 'Let us plan', mentions: [], bots: [], agents: [] }],
  ['reply', (a) => a.reply(P, 'th1', { body: 'Yes' }), 'POST', '/v1/projects/p1/threads/th1/replies', { body: 'Yes', mentions: [], bots: [], agents: [] }],
  ['reply', (a) => a.reply(P, 'th1', { body: 'Yes', reply_to: 'mg1', mentions: ['u2'], bots: ['b1'], agents: [{ machine_id: 'm1', agent: 'claude', folder: '/src' }] }), 'POST', '/v1/projects/p1/threads/th1/replies', { body: 'Yes', reply_to: 'mg1', mentions: ['u2'], bots: ['b1'], agents: [{ machine_id: 'm1', agent: 'claude', folder: '/src' }] }],
  ['editMessage', (a) => a.editMessage(P, 'th1', 'mg1', 'Edited', ['u2']), 'PATCH', '/v1/projects/p1/threads/th1/messages/mg1', { body: 'Edited', mentions: ['u2'] }],
  ['deleteMessage', (a) => a.deleteMessage(P, 'th1', 'mg1'), 'DELETE', '/v1/projects/p1/threads/th1/messages/mg1'],
  ['react', (a) => a.react(P, 'th1', 'mg1', '👍', true), 'POST', '/v1/projects/p1/threads/th1/messages/mg1/reactions', { emoji: '👍', on: true }],
  ['resolveThread', (a) => a.resolveThread(P, 'th1', true), 'POST', '/v1/projects/p1/threads/th1/resolve'],
  ['resolveThread', (a) => a.resolveThread(P, 'th1', false), 'POST', '/v1/projects/p1/threads/th1/reopen'],
  ['threadToTask', (a) => a.threadToTask(P, 'th1', { keep_thread: true }), 'POST', '/v1/projects/p1/threads/th1/task', { title: null, assignee_id: null, labels: [], needs: [], keep_thread: true }],
  ['readEverything', (a) => a.readEverything(P), 'POST', '/v1/projects/p1/threads/read'],
  ['readThread', (a) => a.readThread(P, 'th1'), 'POST', '/v1/projects/p1/threads/th1/read'],
  ['searchThreads', (a) => a.searchThreads(P, 'a+b c'), 'GET', '/v1/projects/p1/threads/search?q=a%2Bb%20c'],
  ['projectMentions', (a) => a.projectMentions(P), 'GET', '/v1/projects/p1/mentions'],
  ['setMention', (a) => a.setMention(P, 'mg1', 'done'), 'POST', '/v1/projects/p1/mentions/mg1', { state: 'done' }],
  // Inbox
  ['inbox', (a) => a.inbox(W), 'GET', '/v1/workspaces/w1/inbox'],
  ['done', (a) => a.done(W), 'GET', '/v1/workspaces/w1/done'],
  ['inboxFilter', (a) => a.inboxFilter(W), 'GET', '/v1/workspaces/w1/inbox/filter'],
  ['setInboxFilter', (a) => a.setInboxFilter(W, { hidden_kinds: ['mentions'], hidden_projects: [P] }), 'PUT', '/v1/workspaces/w1/inbox/filter', { hidden_kinds: ['mentions'], hidden_projects: ['p1'] }],
  ['workspaceMentions', (a) => a.workspaceMentions(W), 'GET', '/v1/workspaces/w1/mentions'],
  // Tasks
  ['tasks', (a) => a.tasks(P), 'GET', '/v1/projects/p1/tasks'],
  ['task', (a) => a.task(P, 7), 'GET', '/v1/projects/p1/tasks/7'],
  ['createTask', (a) => a.createTask(P, { title: 'Fix login' }), 'POST', '/v1/projects/p1/tasks', { title: 'Fix login', description: null, assignee_id: null, needs: [], labels: [], due_on: null, kind: 'task', files: [] }],
  ['createTask', (a) => a.createTask(P, { title: 'Crash', description: 'It **broke**', kind: 'bug', needs: [3], labels: ['l1'], due_on: '2026-02-01', files: ['f1'], reference_id: 'r1', file_reference: true }), 'POST', '/v1/projects/p1/tasks', { title: 'Crash', description: 'It **broke**', assignee_id: null, needs: [3], labels: ['l1'], due_on: '2026-02-01', kind: 'bug', files: ['f1'], reference_id: 'r1', file_reference: true }],
  ['taskAction', (a) => a.taskAction(P, 7, 'claim'), 'POST', '/v1/projects/p1/tasks/7/claim', {}],
  ['taskAction', (a) => a.taskAction(P, 7, 'renew'), 'POST', '/v1/projects/p1/tasks/7/renew', {}],
  ['taskAction', (a) => a.taskAction(P, 7, 'release'), 'POST', '/v1/projects/p1/tasks/7/release', {}],
  ['taskAction', (a) => a.taskAction(P, 7, 'reopen'), 'POST', '/v1/projects/p1/tasks/7/reopen', {}],
  ['taskAction', (a) => a.taskAction(P, 7, 'cancel'), 'POST', '/v1/projects/p1/tasks/7/cancel', {}],
  ['taskAction', (a) => a.taskAction(P, 7, 'complete'), 'POST', '/v1/projects/p1/tasks/7/complete', { note: null }],
  ['taskAction', (a) => a.taskAction(P, 7, 'complete', { note: 'Shipped' }), 'POST', '/v1/projects/p1/tasks/7/complete', { note: 'Shipped' }],
  ['taskAction', (a) => a.taskAction(P, 7, 'unblock'), 'POST', '/v1/projects/p1/tasks/7/unblock', { note: null }],
  ['taskAction', (a) => a.taskAction(P, 7, 'fail', { note: 'The key expired' }), 'POST', '/v1/projects/p1/tasks/7/fail', { note: 'The key expired' }],
  ['taskAction', (a) => a.taskAction(P, 7, 'edit', { title: 'New title' }), 'POST', '/v1/projects/p1/tasks/7/edit', { title: 'New title' }],
  ['taskAction', (a) => a.taskAction(P, 7, 'needs', { needs: [1, 2] }), 'POST', '/v1/projects/p1/tasks/7/needs', { needs: [1, 2] }],
  ['taskAction', (a) => a.taskAction(P, 7, 'assign', { assignee_id: null }), 'POST', '/v1/projects/p1/tasks/7/assign', { assignee_id: null }],
  ['taskAction', (a) => a.taskAction(P, 7, 'labels', { label_ids: ['l1', 'l2'] }), 'POST', '/v1/projects/p1/tasks/7/labels', { label_ids: ['l1', 'l2'] }],
  ['taskAction', (a) => a.taskAction(P, 7, 'due', { due_on: '2026-02-01' }), 'POST', '/v1/projects/p1/tasks/7/due', { due_on: '2026-02-01' }],
  ['blockTask', (a) => a.blockTask(P, 7, 'u2', 'Needs a key'), 'POST', '/v1/projects/p1/tasks/7/block', { person_id: 'u2', reason: 'Needs a key' }],
  ['labels', (a) => a.labels(P), 'GET', '/v1/projects/p1/labels'],
  ['createLabel', (a) => a.createLabel(P, 'ui', '#3e63dd'), 'POST', '/v1/projects/p1/labels', { name: 'ui', color: '#3e63dd' }],
  ['taskViews', (a) => a.taskViews(P), 'GET', '/v1/projects/p1/views'],
  ['saveTaskView', (a) => a.saveTaskView(P, { name: 'Mine' }), 'POST', '/v1/projects/p1/views', { name: 'Mine' }],
  ['changeTaskView', (a) => a.changeTaskView(P, 'v1', 'Ours'), 'PATCH', '/v1/projects/p1/views/v1', { name: 'Ours' }],
  ['deleteTaskView', (a) => a.deleteTaskView(P, 'v1'), 'DELETE', '/v1/projects/p1/views/v1'],
  ['uploadTaskFile', (a) => a.uploadTaskFile(P, new File(['png'], '', { type: 'image/png' })), 'POST', '/v1/projects/p1/files?name=pasted.png', { raw: 'png', type: 'image/png' }],
  ['uploadTaskFile', (a) => a.uploadTaskFile(P, new File(['log'], 'crash log #2.txt', { type: 'text/plain' })), 'POST', '/v1/projects/p1/files?name=crash%20log%20%232.txt', { raw: 'log', type: 'text/plain' }],
  ['taskFile', (a) => a.taskFile(P, 'f1'), 'GET', '/v1/projects/p1/files/f1'],
  ['dropTaskFile', (a) => a.dropTaskFile(P, 'f1'), 'DELETE', '/v1/projects/p1/files/f1'],
  ['bugReport', (a) => a.bugReport(P, 7), 'GET', '/v1/projects/p1/tasks/7/bug'],
  ['bugRecording', (a) => a.bugRecording(P, 7), 'GET', '/v1/projects/p1/tasks/7/bug/recording'],
  ['taskNotes', (a) => a.taskNotes(P, 7), 'GET', '/v1/projects/p1/tasks/7/notes'],
  ['addTaskNote', (a) => a.addTaskNote(P, 7, { text: 'n' }), 'POST', '/v1/projects/p1/tasks/7/notes', { text: 'n' }],
  ['taskNoteFile', (a) => a.taskNoteFile(P, 7, 'n1', 'shot.png'), 'GET', '/v1/projects/p1/tasks/7/notes/n1/shot.png'],
  ['taskNoteFile', (a) => a.taskNoteFile(P, 7, 'n1', '../a?b'), 'GET', '/v1/projects/p1/tasks/7/notes/n1/..%2Fa%3Fb'],
  ['reportBug', (a) => a.reportBug(P, { title: 'x' }), 'POST', '/v1/projects/p1/bugs', { title: 'x' }],
  ['bugsOnPage', (a) => a.bugsOnPage(P, 'https://x.test/a?b=1'), 'GET', '/v1/projects/p1/bugs?page=https%3A%2F%2Fx.test%2Fa%3Fb%3D1'],
  ['pageLinks', (a) => a.pageLinks(P, 'https://x.test/'), 'GET', '/v1/projects/p1/page?url=https%3A%2F%2Fx.test%2F'],
  ['linkPage', (a) => a.linkPage(P, { url: 'u' }), 'POST', '/v1/projects/p1/page/links', { url: 'u' }],
  // Canvas references
  ['references', (a) => a.references(P), 'GET', '/v1/projects/p1/references'],
  ['referenceChoices', (a) => a.referenceChoices(P), 'GET', '/v1/projects/p1/references/choices'],
  ['addLink', (a) => a.addLink(P, { url: 'https://x.test', title: 'X', note: null, shared: true }), 'POST', '/v1/projects/p1/references/link', { url: 'https://x.test', title: 'X', note: null, task: null, shared: true }],
  ['readLink', (a) => a.readLink(P, 'https://x.test'), 'POST', '/v1/projects/p1/references/link/read', { url: 'https://x.test' }],
  ['shareReference', (a) => a.shareReference(P, 'r1'), 'POST', '/v1/projects/p1/references/r1/share'],
  ['deleteReference', (a) => a.deleteReference(P, 'r1'), 'DELETE', '/v1/projects/p1/references/r1'],
  ['fileReference', (a) => a.fileReference(P, 'r1', 7), 'POST', '/v1/projects/p1/references/r1/file', { task: 7 }],
  ['referenceComments', (a) => a.referenceComments(P, 'r1'), 'GET', '/v1/projects/p1/references/r1/comments'],
  ['commentOnReference', (a) => a.commentOnReference(P, 'r1', 'Nice'), 'POST', '/v1/projects/p1/references/r1/comments', { body: 'Nice' }],
  ['referenceToMemory', (a) => a.referenceToMemory(P, 'r1', 'Keep'), 'POST', '/v1/projects/p1/references/r1/memory', { text: 'Keep' }],
  ['canvasActivity', (a) => a.canvasActivity(P), 'GET', '/v1/projects/p1/canvas/activity'],
  // Direct conversations
  ['conversations', (a) => a.conversations(W), 'GET', '/v1/workspaces/w1/conversations'],
  ['openConversation', (a) => a.openConversation(W, 'u2'), 'POST', '/v1/workspaces/w1/conversations', { with: 'u2' }],
  ['conversation', (a) => a.conversation(C), 'GET', '/v1/conversations/c1'],
  ['sendDirect', (a) => a.sendDirect(C, { body: 'Hi' }), 'POST', '/v1/conversations/c1/messages', { body: 'Hi', reply_to: null, cards: [], files: [] }],
  ['editDirect', (a) => a.editDirect(C, 'dm1', 'Hey'), 'PATCH', '/v1/conversations/c1/messages/dm1', { body: 'Hey' }],
  ['deleteDirect', (a) => a.deleteDirect(C, 'dm1'), 'DELETE', '/v1/conversations/c1/messages/dm1'],
  ['reactDirect', (a) => a.reactDirect(C, 'dm1', '🎉', false), 'POST', '/v1/conversations/c1/messages/dm1/reactions', { emoji: '🎉', on: false }],
  ['madeFrom', (a) => a.madeFrom(C, 'dm1', { kind: 'task', id: 't9' }), 'POST', '/v1/conversations/c1/messages/dm1/made', { card: { kind: 'task', id: 't9' } }],
  ['readDirect', (a) => a.readDirect(C, 14), 'POST', '/v1/conversations/c1/read', { seq: 14 }],
  ['unreadDirect', (a) => a.unreadDirect(C), 'POST', '/v1/conversations/c1/unread'],
  ['muteDirect', (a) => a.muteDirect(C, { mute: 'always' }), 'PUT', '/v1/conversations/c1/mute', { mute: 'always' }],
  ['muteDirect', (a) => a.muteDirect(C, { mute: 'until', until: '2026-01-21T08:00:00.000Z' }), 'PUT', '/v1/conversations/c1/mute', { mute: 'until', until: '2026-01-21T08:00:00.000Z' }],
  ['uploadDirect', (a) => a.uploadDirect(C, new NodeBlob(['gif'], { type: 'image/gif' }) as unknown as Blob), 'POST', '/v1/conversations/c1/files?name=pasted', { raw: 'gif', type: 'image/gif' }],
  ['uploadDirect', (a) => a.uploadDirect(C, new NodeFile(['doc'], 'plan & notes.md') as unknown as Blob), 'POST', '/v1/conversations/c1/files?name=plan%20%26%20notes.md', { raw: 'doc', type: 'application/octet-stream' }],
  ['directFile', (a) => a.directFile(C, 'f2'), 'GET', '/v1/conversations/c1/files/f2'],
  ['dropDirectFile', (a) => a.dropDirectFile(C, 'f2'), 'DELETE', '/v1/conversations/c1/files/f2'],
  // Machines and agents
  ['machines', (a) => a.machines(), 'GET', '/v1/machines'],
  ['teamMachines', (a) => a.teamMachines(W), 'GET', '/v1/workspaces/w1/machines'],
  ['machineActivity', (a) => a.machineActivity(W, '2026-01-19T00:00:00.000Z', 120), 'GET', '/v1/workspaces/w1/machines/activity?since=2026-01-19T00%3A00%3A00.000Z&offset=120'],
  ['machineActivity', (a) => a.machineActivity(W, 'x'), 'GET', `/v1/workspaces/w1/machines/activity?since=x&offset=${offset}`],
  ['runnerInstaller', (a) => a.runnerInstaller(), 'GET', '/v1/machines/installer'],
  ['mailInstaller', (a) => a.mailInstaller(), 'POST', '/v1/machines/installer/mail'],
  ['newJoinToken', (a) => a.newJoinToken(), 'POST', '/v1/machines/join-tokens'],
  ['newTeamJoinToken', (a) => a.newTeamJoinToken(W), 'POST', '/v1/workspaces/w1/machines/join-tokens'],
  ['changeTeamMachine', (a) => a.changeTeamMachine(W, M, { name: 'Build box', slots: 3, labels: ['gpu'] }), 'PATCH', '/v1/workspaces/w1/machines/m1', { name: 'Build box', slots: 3, labels: ['gpu'] }],
  ['removeTeamMachine', (a) => a.removeTeamMachine(W, M), 'DELETE', '/v1/workspaces/w1/machines/m1'],
  ['renameMachine', (a) => a.renameMachine(M, 'Laptop'), 'PATCH', '/v1/machines/m1', { name: 'Laptop' }],
  ['removeMachine', (a) => a.removeMachine(M), 'DELETE', '/v1/machines/m1'],
  ['checkAgent', (a) => a.checkAgent(M, 'claude --acp'), 'POST', '/v1/machines/m1/agents/check', { command: 'claude --acp' }],
  ['addAgent', (a) => a.addAgent(M, 'Mine', 'mine-agent'), 'POST', '/v1/machines/m1/agents', { name: 'Mine', command: 'mine-agent' }],
  ['changeAgent', (a) => a.changeAgent(M, 'custom/my agent', 'run it'), 'PATCH', '/v1/machines/m1/agents/custom%2Fmy%20agent', { command: 'run it' }],
  ['recheckAgent', (a) => a.recheckAgent(M, 'custom/x'), 'POST', '/v1/machines/m1/agents/custom%2Fx/check'],
  ['removeAgent', (a) => a.removeAgent(M, 'custom/x'), 'DELETE', '/v1/machines/m1/agents/custom%2Fx'],
  ['lookForAgents', (a) => a.lookForAgents(M), 'POST', '/v1/machines/m1/look-again'],
  ['sharedFiles', (a) => a.sharedFiles(M, '/home/a/web app', 'src/ma'), 'GET', '/v1/machines/m1/files?folder=%2Fhome%2Fa%2Fweb%20app&query=src%2Fma'],
  ['sharedBranches', (a) => a.sharedBranches(M, '/srv/x'), 'GET', '/v1/machines/m1/branches?folder=%2Fsrv%2Fx'],
  // Sessions
  ['sessions', (a) => a.sessions(P), 'GET', '/v1/projects/p1/sessions'],
  ['recentSessions', (a) => a.recentSessions(P), 'GET', '/v1/projects/p1/recent-sessions'],
  ['sessionTemplates', (a) => a.sessionTemplates(P), 'GET', '/v1/projects/p1/session-templates'],
  ['saveSessionTemplate', (a) => a.saveSessionTemplate(P, 'Write tests'), 'POST', '/v1/projects/p1/session-templates', { body: 'Write tests' }],
  ['changeSessionTemplate', (a) => a.changeSessionTemplate(P, 'tp1', { name: 'Tests' }), 'PATCH', '/v1/projects/p1/session-templates/tp1', { name: 'Tests' }],
  ['deleteSessionTemplate', (a) => a.deleteSessionTemplate(P, 'tp1'), 'DELETE', '/v1/projects/p1/session-templates/tp1'],
  ['startSession', (a) => a.startSession(P, { prompt: 'Go', machine_id: M, agent: 'claude', folder: '' }), 'POST', '/v1/projects/p1/sessions', { prompt: 'Go', machine_id: 'm1', agent: 'claude', folder: '', environment: 'dev', task_number: null, audience: null, attachments: [] }],
  ['startSession', (a) => a.startSession(P, { prompt: 'Go', machine_id: M, agent: 'codex', folder: '/src', environment: 'prod', task_number: 7, audience: 'project', model: 'big', attachments: [{ kind: 'image', data: 'QQ==' }, { kind: 'file', name: 'a.txt', data: 'Qg==' }, { kind: 'path', path: 'src/a.ts' }], coordinator: true, looking: 'Tasks' }), 'POST', '/v1/projects/p1/sessions', { prompt: 'Go', machine_id: 'm1', agent: 'codex', folder: '/src', environment: 'prod', task_number: 7, audience: 'project', model: 'big', coordinator: true, looking: 'Tasks', attachments: [{ kind: 'image', name: 'pasted-image.png', mime: 'application/octet-stream', data: 'QQ==' }, { kind: 'file', name: 'a.txt', mime: 'application/octet-stream', data: 'Qg==' }, { kind: 'path', path: 'src/a.ts' }] }],
  ['session', (a) => a.session(S), 'GET', '/v1/sessions/s1'],
  ['session', (a) => a.session(S, 1500), 'GET', '/v1/sessions/s1?tail=1500'],
  ['sessionEventsBefore', (a) => a.sessionEventsBefore(S, 4001), 'GET', '/v1/sessions/s1/events?before=4001&limit=2000'],
  ['sessionEventsBefore', (a) => a.sessionEventsBefore(S, 12, 5), 'GET', '/v1/sessions/s1/events?before=12&limit=5'],
  ['prompt', (a) => a.prompt(S, { text: 'More' }), 'POST', '/v1/sessions/s1/prompt', { text: 'More', attachments: [] }],
  ['prompt', (a) => a.prompt(S, { text: 'Look', looking: 'Canvas', attachments: [{ kind: 'file', data: 'eA==', mime: 'text/plain' }] }), 'POST', '/v1/sessions/s1/prompt', { text: 'Look', looking: 'Canvas', attachments: [{ kind: 'file', name: 'file', mime: 'text/plain', data: 'eA==' }] }],
  ['queue', (a) => a.queue(S, 'Then this'), 'POST', '/v1/sessions/s1/queue', { text: 'Then this', attachments: [] }],
  ['sendQueuedNow', (a) => a.sendQueuedNow(S), 'POST', '/v1/sessions/s1/queue/now'],
  ['coordinatorAnswer', (a) => a.coordinatorAnswer(S, { card: 'c', picked: ['t1'], start_sessions: false }), 'POST', '/v1/sessions/s1/coordinator/answer', { card: 'c', picked: ['t1'], start_sessions: false }],
  ['answer', (a) => a.answer(S, 'rq1', 'allow'), 'POST', '/v1/sessions/s1/answer', { request_id: 'rq1', option_id: 'allow' }],
  ['answer', (a) => a.answer(S, 'rq1'), 'POST', '/v1/sessions/s1/answer', { request_id: 'rq1', option_id: null }],
  ['setAgentOption', (a) => a.setAgentOption(S, 'mode', 'plan'), 'POST', '/v1/sessions/s1/option', { option_id: 'mode', value: 'plan' }],
  ['setAudience', (a) => a.setAudience(S, 'project', ['u2']), 'POST', '/v1/sessions/s1/audience', { audience: 'project', people: ['u2'] }],
  ['renameSession', (a) => a.renameSession(S, 'Login fix'), 'POST', '/v1/sessions/s1/rename', { title: 'Login fix' }],
  ['sessionFiles', (a) => a.sessionFiles(S, 'src/a b'), 'GET', '/v1/sessions/s1/files?query=src%2Fa%20b'],
  ['cancel', (a) => a.cancel(S), 'POST', '/v1/sessions/s1/cancel'],
  ['endSession', (a) => a.endSession(S), 'POST', '/v1/sessions/s1/end'],
  ['continueSession', (a) => a.continueSession(S), 'POST', '/v1/sessions/s1/continue'],
  ['discardSession', (a) => a.discardSession(S), 'POST', '/v1/sessions/s1/discard'],
  ['pullWatch', (a) => a.pullWatch(S), 'GET', '/v1/sessions/s1/watch'],
  ['stopWatching', (a) => a.stopWatching(S), 'POST', '/v1/sessions/s1/watch/stop'],
  ['watchMore', (a) => a.watchMore(S), 'POST', '/v1/sessions/s1/watch/more'],
  ['sessionBranch', (a) => a.sessionBranch(S), 'GET', '/v1/sessions/s1/branch'],
  ['mergeSession', (a) => a.mergeSession(S, { message: '', squash: true, remove: false }), 'POST', '/v1/sessions/s1/merge', { squash: true, remove: false }],
  ['mergeSession', (a) => a.mergeSession(S, { message: 'Fix login', squash: false, remove: true }), 'POST', '/v1/sessions/s1/merge', { message: 'Fix login', squash: false, remove: true }],
  ['sessionSecretRequests', (a) => a.sessionSecretRequests(S), 'GET', '/v1/sessions/s1/secret-requests'],
  // Review
  ['review', (a) => a.review(S), 'GET', '/v1/sessions/s1/review'],
  ['reviewViewed', (a) => a.reviewViewed(S, 'src/a.ts', true), 'POST', '/v1/sessions/s1/review/viewed', { path: 'src/a.ts', viewed: true }],
  ['reviewComment', (a) => a.reviewComment(S, { path: 'src/a.ts', line: 12, body: 'Why?', ask_agent: true }), 'POST', '/v1/sessions/s1/review/comments', { path: 'src/a.ts', line: 12, parent_id: null, body: 'Why?', ask_agent: true }],
  ['reviewComment', (a) => a.reviewComment(S, { path: 'src/a.ts', start_line: 10, line: 12, parent_id: 'rc1', body: 'Why?', ask_agent: false }), 'POST', '/v1/sessions/s1/review/comments', { path: 'src/a.ts', line: 12, start_line: 10, parent_id: 'rc1', body: 'Why?', ask_agent: false }],
  ['reviewResolve', (a) => a.reviewResolve(S, 'rc1', true), 'POST', '/v1/sessions/s1/review/comments/rc1/resolve', { resolved: true }],
  ['askForChanges', (a) => a.askForChanges(S), 'POST', '/v1/sessions/s1/review/ask-for-changes'],
  ['askForPullRequest', (a) => a.askForPullRequest(S), 'POST', '/v1/sessions/s1/review/pull-request'],
  // Reports, decisions, memory and the record
  ['reports', (a) => a.reports(P), 'GET', '/v1/projects/p1/reports'],
  ['report', (a) => a.report('rp1'), 'GET', '/v1/reports/rp1'],
  ['postReport', (a) => a.postReport(S, { title: 'Done', summary: 'All good', checks: [] }), 'POST', '/v1/sessions/s1/report', { title: 'Done', summary: 'All good', changelog: null, checks: [] }],
  ['declineProposal', (a) => a.declineProposal(S, 'pr1'), 'POST', '/v1/sessions/s1/decisions/decline', { proposal_id: 'pr1' }],
  ['keepDecision', (a) => a.keepDecision(S, 'Use X', 'pr1'), 'POST', '/v1/sessions/s1/decisions', { text: 'Use X', proposal_id: 'pr1' }],
  ['sendMemory', (a) => a.sendMemory(S, 'Remember', 'pr2'), 'POST', '/v1/sessions/s1/memory', { text: 'Remember', proposal_id: 'pr2' }],
  ['decisions', (a) => a.decisions(P), 'GET', '/v1/projects/p1/decisions'],
  ['recordDecision', (a) => a.recordDecision(P, 'Ship Friday'), 'POST', '/v1/projects/p1/decisions', { text: 'Ship Friday', task_number: null }],
  ['memory', (a) => a.memory(P), 'GET', '/v1/projects/p1/memory'],
  ['writeMemory', (a) => a.writeMemory(P, { text: 'Tabs', bot_id: 'b1', personal: true }), 'POST', '/v1/projects/p1/memory', { text: 'Tabs', bot_id: 'b1', personal: true }],
  ['editMemory', (a) => a.editMemory(P, 'me1', 'Spaces'), 'PATCH', '/v1/projects/p1/memory/me1', { text: 'Spaces' }],
  ['reviewMemory', (a) => a.reviewMemory(P, 'me1', 'dismiss'), 'POST', '/v1/projects/p1/memory/me1/dismiss'],
  ['instructions', (a) => a.instructions(P), 'GET', '/v1/projects/p1/instructions'],
  ['setInstructions', (a) => a.setInstructions(P, 'Be brief'), 'PUT', '/v1/projects/p1/instructions', { text: 'Be brief' }],
  ['agentContext', (a) => a.agentContext(P), 'GET', '/v1/projects/p1/context'],
  ['changelog', (a) => a.changelog(P), 'GET', '/v1/projects/p1/changelog'],
  ['editChangelog', (a) => a.editChangelog(P, 'e1', 'fixed', 'Login'), 'PATCH', '/v1/projects/p1/changelog/e1', { kind: 'fixed', text: 'Login' }],
  ['publishChangelog', (a) => a.publishChangelog(P, '1.2'), 'POST', '/v1/projects/p1/changelog/publish', { name: '1.2' }],
  ['searchRecord', (a) => a.searchRecord(P, 'auth'), 'GET', '/v1/projects/p1/record/search?q=auth'],
  ['recordCounts', (a) => a.recordCounts(P), 'GET', '/v1/projects/p1/record/counts'],
  ['recordCounts', (a) => a.recordCounts(P, '2026-01-01T00:00:00Z'), 'GET', '/v1/projects/p1/record/counts?from=2026-01-01T00%3A00%3A00Z'],
  ['exportRecord', (a) => a.exportRecord(P, ['memory', 'decisions'], 'zip'), 'GET', '/v1/projects/p1/record/export?parts=memory,decisions&format=zip'],
  ['exportRecord', (a) => a.exportRecord(P, ['tasks'], 'markdown', '2026-01-01T00:00:00Z'), 'GET', '/v1/projects/p1/record/export?parts=tasks&format=markdown&from=2026-01-01T00%3A00%3A00Z'],
  // Secrets and service hooks
  ['secrets', (a) => a.secrets(P), 'GET', '/v1/projects/p1/secrets'],
  ['setSecret', (a) => a.setSecret(P, 'dev', 'API KEY/2', 's3cret'), 'PUT', '/v1/projects/p1/secrets/dev/API%20KEY%2F2', { value: 's3cret' }],
  ['deleteSecret', (a) => a.deleteSecret(P, 'prod', 'DB#URL'), 'DELETE', '/v1/projects/p1/secrets/prod/DB%23URL'],
  ['importSecrets', (a) => a.importSecrets(P, 'dev', 'A=1\nB=2'), 'POST', '/v1/projects/p1/secrets/import', { environment: 'dev', text: 'A=1\nB=2' }],
  ['setProdLock', (a) => a.setProdLock(P, 'chosen', passkey), 'PUT', '/v1/projects/p1/secrets/lock', { lock: 'chosen', passkey }],
  ['lockSecret', (a) => a.lockSecret(P, 'DB/URL', false, passkey), 'PUT', '/v1/projects/p1/secrets/prod/DB%2FURL/lock', { locked: false, passkey }],
  ['approveSecrets', (a) => a.approveSecrets('sr1', passkey), 'POST', '/v1/secret-requests/sr1/approve', { passkey }],
  ['closeSecretRequest', (a) => a.closeSecretRequest('sr1'), 'POST', '/v1/secret-requests/sr1/close'],
  ['githubHooks', (a) => a.githubHooks(W), 'GET', '/v1/workspaces/w1/github-hooks'],
  ['githubHook', (a) => a.githubHook(P), 'GET', '/v1/projects/p1/github-hook'],
  ['setUpGithubHook', (a) => a.setUpGithubHook(P), 'POST', '/v1/projects/p1/github-hook'],
  ['githubHookDetails', (a) => a.githubHookDetails(P), 'GET', '/v1/projects/p1/github-hook/details'],
  ['removeGithubHook', (a) => a.removeGithubHook(P), 'DELETE', '/v1/projects/p1/github-hook'],
  ['serviceHooks', (a) => a.serviceHooks(P), 'GET', '/v1/projects/p1/services'],
  ['setUpServiceHook', (a) => a.setUpServiceHook(P, 'sentry'), 'POST', '/v1/projects/p1/services/sentry'],
  ['setServiceSecret', (a) => a.setServiceSecret(P, 'linear', 'whsec'), 'PUT', '/v1/projects/p1/services/linear/secret', { secret: 'whsec' }],
  ['removeServiceHook', (a) => a.removeServiceHook(P, 'sentry'), 'DELETE', '/v1/projects/p1/services/sentry'],
  // Bots
  ['bots', (a) => a.bots(P), 'GET', '/v1/projects/p1/bots'],
  ['botIdeas', (a) => a.botIdeas(P, -300), 'GET', '/v1/projects/p1/bot-ideas?offset=-300'],
  ['botIdeas', (a) => a.botIdeas(P), 'GET', `/v1/projects/p1/bot-ideas?offset=${offset}`],
  ['createBot', (a) => a.createBot(P, bot), 'POST', '/v1/projects/p1/bots', bot],
  ['changeBot', (a) => a.changeBot(P, 'b1', { enabled: false }), 'PATCH', '/v1/projects/p1/bots/b1', { enabled: false }],
  ['deleteBot', (a) => a.deleteBot(P, 'b1'), 'DELETE', '/v1/projects/p1/bots/b1'],
  ['botRuns', (a) => a.botRuns(P, 'b1'), 'GET', '/v1/projects/p1/bots/b1/runs'],
  ['botLogs', (a) => a.botLogs(P, 'b1'), 'GET', '/v1/projects/p1/bots/b1/logs'],
  ['messageBot', (a) => a.messageBot(P, 'b1', 'Run it'), 'POST', '/v1/projects/p1/bots/b1/message', { text: 'Run it' }],
  ['runBotNow', (a) => a.runBotNow(P, 'b1'), 'POST', '/v1/projects/p1/bots/b1/run-now'],
  // Browser connections
  ['browserRequest', (a) => a.browserRequest('ab/cd ef'), 'GET', '/v1/browsers/requests/ab%2Fcd%20ef'],
  ['approveBrowser', (a) => a.approveBrowser('ab/cd', '4821'), 'POST', '/v1/browsers/requests/ab%2Fcd/approve', { code: '4821' }],
  ['browsersConnected', (a) => a.browsersConnected(), 'GET', '/v1/browsers/connected'],
  ['browserSites', (a) => a.browserSites(), 'GET', '/v1/browsers/sites'],
  ['setBrowserSite', (a) => a.setBrowserSite({ site: 'x.test', rule: 'ask', note: 'n' }), 'PUT', '/v1/browsers/sites', { site: 'x.test', rule: 'ask', note: 'n' }],
];


describe('the api catalogue', () => {
  it('has exactly the listed methods, each defined once', () => {
    expect(NAMES).toHaveLength(236);
    expect(new Set(NAMES).size).toBe(236);
    expect(Object.keys(api).sort()).toEqual([...NAMES].sort());
    const perFamily = Object.values(callFamilies).flatMap((family) => Object.keys(family));
    expect(perFamily).toHaveLength(235); // all but oauthStart, which makes no request
    expect(new Set(perFamily).size).toBe(235);
  });

  it('has a case below for every method that sends a request', () => {
    const covered = new Set(rows.map(([name]) => name));
    expect(NAMES.filter((name) => name !== 'oauthStart' && !covered.has(name))).toEqual([]);
  });

  const cases = rows.map(([name, call, verb, url, body]) => ({ name, call, verb, url, body }));
  it.each(cases)('$name: $verb $url', async ({ call, verb, url, body }) => {
    await call(api);
    expect(seen).toHaveLength(1);
    const got = seen[0];
    expect(got.method).toBe(verb);
    expect(got.url).toBe(url);
    expect(got.headers.authorization).toBe('Bearer tok');
    if (body === undefined) {
      expect(got.body.length).toBe(0);
      expect(got.headers['content-type']).toBeUndefined();
    } else if (typeof body === 'object' && body !== null && 'raw' in body) {
      expect(got.body.toString()).toBe((body as Raw).raw);
      expect(got.headers['content-type']).toBe((body as Raw).type);
    } else {
      expect(got.headers['content-type']).toBe('application/json');
      expect(JSON.parse(got.body.toString())).toEqual(body);
    }
  });

  it('returns what the answer gives, by the transport each method uses', async () => {
    await expect(api.me()).resolves.toEqual({ ok: true });
    await expect(api.signOut()).resolves.toEqual({ ok: true });
    const blob = await api.taskFile(P, 'f1');
    expect(await blob.text()).toBe('{"ok":true}');
    const exported = await api.exportRecord(P, ['memory'], 'zip');
    expect(exported.name).toBe('record.zip');
    const fractions: number[] = [];
    await expect(api.uploadTaskFile(P, new File(['abc'], 'a.txt'), (f) => fractions.push(f))).resolves.toEqual({ ok: true });
    expect(fractions[fractions.length - 1]).toBe(1);
  });

  // Checked by the type checker: answers that views read are typed with the fields they read.
  it('types the answer fields the views read', () => {
    expectTypeOf(api.continueSession).returns.resolves.toHaveProperty('id').toEqualTypeOf<string>();
    expectTypeOf(api.lookForAgents).returns.resolves.toHaveProperty('machine');
    expectTypeOf(api.runBotNow).returns.resolves.toHaveProperty('waiting');
    expectTypeOf(api.runBotNow).returns.resolves.toHaveProperty('refused');
    expectTypeOf(api.environment).returns.resolves.toHaveProperty('default_environment').toEqualTypeOf<string>();
    expectTypeOf(api.environment).returns.resolves.toHaveProperty('last_seq').toEqualTypeOf<number>();
  });

  it('asks another address for server information when given one, and the current one otherwise', async () => {
    setServerAddress('http://127.0.0.1:1');
    await expect(api.info(base)).resolves.toEqual({ ok: true });
    expect(seen.map((s) => s.url)).toEqual(['/v1/info']);
  });

  it('builds the provider sign-in address without making a request', () => {
    const back = 'http://localhost:3000/sign-in?next=/w/acme#x';
    expect(api.oauthStart('github', back)).toBe(`${base}/v1/auth/oauth/github?return_to=${encodeURIComponent(back)}`);
    setServerAddress('');
    expect(api.oauthStart('google', '/sign-in')).toBe('/v1/auth/oauth/google?return_to=%2Fsign-in');
    expect(seen).toHaveLength(0);
  });
});
